#include "shell/Lookup.h"

#include "cardfile/LibraryIndex.h"
#include "cardfile/Path.h"
#include "pc/Pc.h"
#include "shell/HelpFolders.h"
#include "shell/ManPageName.h"

namespace lv {

namespace {

bool isFile(const std::string& path) { return pc().fileKind(path.c_str()) == FileKind::file; }

// A card file of the index whose name is NAME.SECTION with a section that begins
// with the one asked for ("openssl.1ssl" for 1), in man's order when none is.
const LibraryFile* indexedPage(const LibraryIndex& index, const std::string& name, const std::string& section) {
    const LibraryFile* best = nullptr;
    std::size_t bestRank = 0;
    const std::string prefix = name + '.';
    for (const LibraryFile& f : index.files()) {
        if (f.name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string ext = f.name.substr(prefix.size());
        if (!isManSection(ext)) continue;
        std::size_t rank = std::size(kManSectionOrder);
        if (!section.empty()) {
            if (ext.compare(0, section.size(), section) != 0) continue;
        } else {
            for (std::size_t i = 0; i < std::size(kManSectionOrder); ++i)
                if (ext.compare(0, std::char_traits<char>::length(kManSectionOrder[i]), kManSectionOrder[i]) == 0) {
                    rank = i;
                    break;
                }
        }
        if (!best || rank < bestRank) {
            best = &f;
            bestRank = rank;
        }
    }
    return best;
}

std::string joinedFolders(const std::vector<std::string>& folders) {
    std::string out;
    for (const std::string& f : folders) out += (out.empty() ? "" : ", ") + f;
    return out.empty() ? "(none: neither XDG_DATA_HOME nor HOME is set)" : out;
}

}  // namespace

std::string libraryManPage(const std::string& name, const std::string& section) {
    if (name.empty() || name.find(kPathSeparator) != std::string::npos) return {};
    for (const std::string& folder : libraryFolders()) {
        const std::string base = folder + kPathSeparator + name + '.';
        if (!section.empty()) {
            if (isFile(base + section + kCardFileExt)) return base + section + kCardFileExt;
        } else {
            for (const char* s : kManSectionOrder)
                if (isFile(base + s + kCardFileExt)) return base + s + kCardFileExt;
        }
        // Sections such as 1ssl or 3p, which only the index lists without reading
        // the whole folder.
        LibraryIndex index;
        if (index.open(folder + kPathSeparator + kLibraryIndexName) != LibraryIndex::State::ready) continue;
        if (const LibraryFile* f = indexedPage(index, name, section))
            return folder + kPathSeparator + f->name + kCardFileExt;
    }
    return {};
}

NameLookup lookupName(const std::string& name, bool alone) {
    NameLookup out;
    out.found = findCardFile(name, helpFolders(), out.path);
    if (out.found != Found::none) return out;
    std::string page, section;
    splitPageName(name, page, section);
    if (section.empty() || isManSection(section)) {
        out.path = libraryManPage(page, section);
        if (!out.path.empty()) {
            out.found = Found::file;
            return out;
        }
    }
    if (!alone || name.find(kPathSeparator) != std::string::npos) return out;
    for (const std::string& folder : libraryFolders()) {
        LibraryIndex index;
        if (index.open(folder + kPathSeparator + kLibraryIndexName) != LibraryIndex::State::ready) continue;
        const std::vector<LibraryMatch> found = index.exact(name, 1);
        if (found.empty()) continue;
        out.found = Found::file;
        out.path = folder + kPathSeparator + found.front().file->name + kCardFileExt;
        out.keyword = found.front().keyword.empty() && found.front().kind == LibraryEntryKind::keyword
                          ? found.front().word
                          : found.front().keyword;
        return out;
    }
    return out;
}

std::string libraryCardFile(const std::string& name) {
    std::string path;
    if (name.find(kPathSeparator) != std::string::npos ||
        findCardFile(name, libraryFolders(), path) != Found::file)
        return {};
    return path;
}

std::vector<std::string> lookedIn(const std::string& name) {
    char here[kPathMax];
    if (!pc().fullPath(".", here, sizeof here)) here[0] = '\0';
    std::vector<std::string> folders{here};
    for (const std::string& f : helpFolders()) folders.push_back(f);
    return {
        "  card files " + name + " and " + name + kCardFileExt + " in: " + joinedFolders(folders),
        "  manuals, man pages and keywords in the help library: " + joinedFolders(libraryFolders()),
    };
}

}  // namespace lv
