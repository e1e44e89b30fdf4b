/*
 * Searches the help libraries one after another through their indexes and joins the matches into
 * one answer, grouped by library. A library that cannot be searched is noted and the search goes
 * on.
 */
#include "library/LibrarySearch.h"

#include "cardfile/FindFile.h"
#include "cardfile/Path.h"
#include "library/HelpFolders.h"

namespace lv {

namespace {

std::vector<std::string> splitWords(const std::string& words) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = words.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = words.find(' ', at);
        // When no blank follows, end is npos: the word runs to the end of the text and the next
        // find stops the loop.
        out.push_back(words.substr(at, end - at));
        at = end;
    }
    return out;
}

}  // namespace

AproposAnswer libraryApropos(const std::string& words, std::size_t limit) {
    AproposAnswer out;
    const std::vector<std::string> split = splitWords(words);
    for (const std::string& folder : libraryFolders()) {
        LibraryIndex index;
        const auto state = index.open(folder + kPathSeparator + kLibraryIndexName);
        if (state == LibraryIndex::State::missing) {
            // A library made before it had an index, or by hand, is worth naming.
            if (isFile(folder + "/dir.lvc")) out.unreadable.push_back(folder);
            continue;
        }
        std::size_t total = 0;
        // Each library may fill only what earlier ones left: with a limit of 20 and 15 found, 5.
        // The break below keeps this from going under zero.
        const std::vector<LibraryMatch> found = index.search(split, limit - out.results.size(), total);
        // Asked after the search, so matches from an index no longer ready are dropped.
        if (index.state() != LibraryIndex::State::ready) {
            out.unreadable.push_back(folder);
            continue;
        }
        out.total += total;
        for (const LibraryMatch& m : found)
            out.results.push_back({m.kind, m.word, m.file.label, m.file.name,
                                   folder + kPathSeparator + m.file.name + kCardFileExt, m.keyword,
                                   m.kind == LibraryEntryKind::directory ? m.description : m.file.description});
        if (out.results.size() >= limit) break;
    }
    return out;
}

}  // namespace lv
