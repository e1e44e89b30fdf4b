/*
 * Rebuilds the library's search index from the card files in the folder and the directory's parts.
 * The old index is read first, so that a card file with an unchanged stamp gives its keywords
 * without being opened. Files, keywords and ranks are gathered under one shared position; the
 * ranks then become an order, and the entries refer to files by that position. updateLibraryIndex
 * takes the library's lock itself, while rewriteLibraryIndex leaves that to its caller.
 */
#include "tools/import/common/LibraryIndexUpdate.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "cardfile/Keyword.h"
#include "cardfile/LibraryIndex.h"
#include "cardfile/RecFile.h"
#include "library/ManPageName.h"
#include "tools/common/FileIo.h"
#include "tools/common/FileLock.h"
#include "tools/import/common/Directory.h"
#include "tools/import/common/FolderListing.h"
#include "tools/import/common/LayoutText.h"
#include "tools/import/common/Library.h"
#include "viewer/FileLoad.h"

namespace lv::import {
namespace {

constexpr std::string_view kExt = ".lvc";
constexpr const char* kDirectoryFile = "dir";

// The card files of the library, without extension, sorted; the directory aside.
std::vector<std::string> cardFiles(const std::string& library) {
    std::vector<std::string> out;
    listFolder(library, [&](std::string_view n, unsigned char) {
        // The size test comes first: it makes n[0] valid and drops a file named just .lvc.
        if (n.size() > kExt.size() && n[0] != '.' && n.ends_with(kExt)) {
            const std::string_view name = n.substr(0, n.size() - kExt.size());
            if (name != kDirectoryFile) out.emplace_back(name);
        }
    });
    std::sort(out.begin(), out.end());
    return out;
}

// With the inode mixed in, a file replaced by another of equal size and time can still be told
// apart.
std::uint64_t fileStamp(const struct stat& st) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const std::uint64_t v : {std::uint64_t(st.st_size), std::uint64_t(st.st_mtim.tv_sec),
                                  std::uint64_t(st.st_mtim.tv_nsec), std::uint64_t(st.st_ino)})
        h = (h ^ v) * 0x100000001b3ULL;
    return h | 1;   // 0 is a file never read
}

// The window title and keywords of a card file; false when it cannot be read.
bool readCardFile(const std::string& path, std::string& title, std::vector<std::string>& keywords) {
    RecFile f;
    recInit(f, 1);
    if (recOpenHeader(f, path.c_str(), recModeRead) < 0) return false;
    std::uint8_t head[format::kCardHeaderSize];
    CardFileHeader hdr{};
    // The steps stop at the first failure, but the file is closed either way, and title is set
    // only when all of them worked.
    const bool ok =
        recReadAt(f, head, sizeof head, format::kCardHeaderOffset) == std::int32_t{sizeof head} &&
        cardFileHeaderDecode(head, hdr) >= 0 && keywordList(f, keywords) >= 0;
    recClose(f);
    if (ok) title = hdr.title;
    return ok;
}

// How a card file ranks among equal matches: manuals in the directory's order,
// then man pages in man's order of sections, then the rest by name.
struct Rank {
    int group;
    std::size_t within;
    std::string name;
    bool operator<(const Rank& o) const {
        return std::tie(group, within, name) < std::tie(o.group, o.within, o.name);
    }
};

// The first prefix that fits wins, so an entry 3 in kManSectionOrder would also take section 3x. A
// section that fits none ranks after the listed ones.
std::size_t sectionRank(const std::string& name) {
    std::string page, section;
    splitPageName(name, page, section);
    for (std::size_t i = 0; i < std::size(kManSectionOrder); ++i)
        if (section.starts_with(kManSectionOrder[i])) return i;
    return std::size(kManSectionOrder);
}

}  // namespace

bool updateLibraryIndex(const std::string& library, std::string& reason) {
    tool::FileLock lock;
    return lockLibrary(library, lock, reason) && rewriteLibraryIndex(library, reason);
}

bool rewriteLibraryIndex(const std::string& library, std::string& reason) {
    const std::string indexPath = library + '/' + kLibraryIndexName;

    // What the index held, to keep the keywords of the files that did not change.
    LibraryIndex old;
    std::map<std::string, std::pair<std::uint64_t, std::vector<std::string>>> kept;
    // When the old index is not ready or its entries cannot be read, kept stays empty and each
    // card file is opened afresh.
    if (old.open(indexPath) == LibraryIndex::State::ready) {
        std::vector<LibraryEntry> entries;
        if (old.allEntries(entries)) {
            std::vector<std::string> names(old.fileCount());
            for (std::size_t i = 0; i < old.fileCount(); ++i) {
                const LibraryFile f = old.fileAt(i);
                kept[f.name].first = f.stamp;
                names[i] = f.name;
            }
            for (const LibraryEntry& e : entries)
                if (e.kind == LibraryEntryKind::keyword)
                    kept[names[e.file]].second.push_back(e.word);
        }
    }

    // Labels, descriptions and ranks from the directory's parts.
    std::map<std::string, DirEntry> named;        // a file's own entry
    std::map<std::string, std::size_t> dirOrder;  // a manual's first place in the directory
    std::vector<std::pair<DirEntry, std::string>> dirEntries;
    CharCounts ignored;
    for (const DirPart& part : loadDirParts(library))
        for (const DirSection& s : part.sections)
            for (const DirEntry& e : s.entries) {
                // emplace leaves an earlier place alone, and the size grows only with a new file:
                // gcc, make, gcc gives gcc 0 and make 1.
                dirOrder.emplace(e.file, dirOrder.size());
                // An entry without a keyword replaces what was there; one with a keyword only
                // stands in while the file has no entry yet.
                if (e.keyword.empty() || !named.count(e.file)) named[e.file] = e;
                if (!e.keyword.empty()) dirEntries.emplace_back(e, e.file);
            }

    const std::vector<std::string> names = cardFiles(library);
    LibraryIndexContent content;
    std::vector<std::vector<std::string>> keywords;   // of each file of content
    std::vector<Rank> ranks;
    for (std::size_t i = 0; i < names.size(); ++i) {
        struct stat st {};
        const std::string path = library + '/' + names[i] + std::string(kExt);
        if (::stat(path.c_str(), &st) != 0) continue;
        LibraryFile f;
        f.name = names[i];
        // Taken before the file is read, so a change made during the read leaves an old stamp and
        // the next run reads the file again.
        f.stamp = fileStamp(st);
        std::string title;
        std::vector<std::string> words;
        const auto k = kept.find(f.name);
        // A file that could not be read was stored with stamp 0, which fileStamp never gives, so
        // it fails this test and is tried again.
        if (k != kept.end() && k->second.first == f.stamp) {
            words = std::move(k->second.second);
            // Not read again: the title stands as the index had it.
            if (LibraryFile before; old.file(f.name, before)) title = before.description;
        } else if (!readCardFile(path, title, words)) {
            f.stamp = 0;   // read again next time
        }
        const auto own = named.find(f.name);
        f.label = own != named.end() ? plainCp437(own->second.label, ignored) : f.name;
        f.description = own != named.end() && !own->second.description.empty()
                            ? plainCp437(own->second.description, ignored)
                            : title;
        const auto d = dirOrder.find(f.name);
        std::string page, section;
        splitPageName(f.name, page, section);
        // A name with a section never joins group 0, even when the directory lists it. The rank
        // copies the name because f is moved away below.
        ranks.push_back(d != dirOrder.end() && section.empty() ? Rank{0, d->second, f.name}
                        : !section.empty() && isManSection(section)
                            ? Rank{1, sectionRank(f.name), f.name}
                            : Rank{2, 0, f.name});
        content.files.push_back(std::move(f));
        keywords.push_back(std::move(words));
    }
    std::vector<std::size_t> byRank(content.files.size());
    for (std::size_t i = 0; i < byRank.size(); ++i) byRank[i] = i;
    // Positions are sorted, not the files, since the entries refer to files by position. If byRank
    // comes out as 2, 0, 1, file 2 gets order 0, file 0 gets 1 and file 1 gets 2.
    std::sort(byRank.begin(), byRank.end(),
              [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
    for (std::size_t r = 0; r < byRank.size(); ++r)
        content.files[byRank[r]].order = static_cast<std::uint32_t>(r);

    std::map<std::string, std::uint32_t> fileIndex;
    for (std::uint32_t i = 0; i < content.files.size(); ++i) fileIndex[content.files[i].name] = i;
    for (std::uint32_t i = 0; i < content.files.size(); ++i) {
        const LibraryFile& f = content.files[i];
        content.entries.push_back({LibraryEntryKind::file, i, f.label, {}, {}});
        for (const std::string& k : keywords[i])
            content.entries.push_back({LibraryEntryKind::keyword, i, k, k, {}});
    }
    for (const auto& [e, file] : dirEntries) {
        // The directory may list a card file that is not in the folder, or one skipped above
        // because stat failed; such an entry is left out.
        const auto at = fileIndex.find(file);
        if (at == fileIndex.end()) continue;
        content.entries.push_back({LibraryEntryKind::directory, at->second,
                                   plainCp437(e.label, ignored), plainCp437(e.keyword, ignored),
                                   plainCp437(e.description, ignored)});
    }
    const std::vector<std::uint8_t> image = libraryIndexImage(content);
    return tool::fileWriteReplacing(indexPath, image.data(), image.size(), reason);
}

}  // namespace lv::import
