/*
 * Turns a name into the path of a card file. lookupName first searches the folders for a card file
 * or man page, then tries to import installed documentation and searches again, and last, for a
 * name that stands alone, looks for a keyword in the library indexes. What the name and keyword
 * lookups find without a fresh import is handed to importAgainIfChanged first. Names with a path
 * separator are never imported.
 */
#include "shell/internal/Lookup.h"

#include "cardfile/FindFile.h"
#include "cardfile/LibraryIndex.h"
#include "cardfile/Path.h"
#include "library/HelpFolders.h"
#include "library/ManPageName.h"
#include "pc/PcFiles.h"

namespace lv {

namespace {

// A card file of the index whose name is NAME.SECTION with a section that begins
// with the one asked for ("openssl.1ssl" for 1), in man's order when none is.
std::string indexedPage(const LibraryIndex& index, const std::string& name, const std::string& section) {
    // With a section given, all pages that pass have the same rank, so the first one in the index
    // wins. Without one, the position in kManSectionOrder decides, and sections that match no
    // entry there come last.
    std::string best;
    std::size_t bestRank = 0;
    const std::string prefix = name + '.';
    for (const LibraryFile& f : index.filesBeginningWith(prefix)) {
        const std::string ext = f.name.substr(prefix.size());
        if (!isManSection(ext)) continue;
        std::size_t rank = std::size(kManSectionOrder);
        if (!section.empty()) {
            // Compares only as many characters as were asked for, so 1 accepts "1ssl" but not
            // "3p".
            if (ext.compare(0, section.size(), section) != 0) continue;
        } else {
            for (std::size_t i = 0; i < std::size(kManSectionOrder); ++i)
                if (ext.compare(0, std::char_traits<char>::length(kManSectionOrder[i]), kManSectionOrder[i]) == 0) {
                    rank = i;
                    break;
                }
        }
        if (best.empty() || rank < bestRank) {
            best = f.name;
            bestRank = rank;
        }
    }
    return best;
}

// A heading, then each folder on a line of its own, so that long paths stay
// whole on the console.
void addFolders(std::vector<std::string>& lines, const std::string& heading, const std::vector<std::string>& folders) {
    lines.push_back(heading);
    for (const std::string& f : folders) lines.push_back("    " + f);
    if (folders.empty()) lines.push_back("    (none: neither XDG_DATA_HOME nor HOME is set)");
}

}  // namespace

// Folders are the outer loop, so any page in an earlier folder wins over one of a preferred
// section in a later folder. Within a folder the exact file names are tried before the index; for
// ls in section 1 that is "ls.1" plus the card file extension. Returns an empty string when
// nothing is found.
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
        // A folder whose index is not ready is passed over, and the search goes on with the next.
        if (index.open(folder + kPathSeparator + kLibraryIndexName) != LibraryIndex::State::ready) continue;
        if (const std::string page = indexedPage(index, name, section); !page.empty())
            return folder + kPathSeparator + page + kCardFileExt;
    }
    return {};
}

namespace {

// A card file of the name, or a man page of the library.
bool findInLibrary(const std::string& name, NameLookup& out) {
    out.found = findCardFile(name, helpFolders(), out.path);
    // Any result but none ends the search, so a caller may get something other than Found::file.
    if (out.found != Found::none) return true;
    std::string page, section;
    splitPageName(name, page, section);
    // An ending that is no man section cannot name a man page, so the folders are not searched for
    // one.
    if (!section.empty() && !isManSection(section)) return false;
    out.path = libraryManPage(page, section);
    if (out.path.empty()) return false;
    out.found = Found::file;
    return true;
}

}  // namespace

NameLookup lookupName(const std::string& name, bool alone) {
    NameLookup out;
    if (findInLibrary(name, out)) {
        importAgainIfChanged(out.path);
        return out;
    }
    // A name with a separator points to a place, not to a document that could be installed.
    if (name.find(kPathSeparator) != std::string::npos) return out;
    out.imported = importInstalled(name);
    // The import reports only an outcome, so the search runs again to get the path. If it still
    // finds nothing, the keyword lookup below has its turn.
    if (out.imported == ImportOutcome::imported && findInLibrary(name, out)) return out;
    // Keywords come last, so that a card file or page of the same name wins. The import outcome
    // stays in the result even when the keyword is found.
    if (alone && libraryKeyword(name, out.path, out.keyword)) out.found = Found::file;
    return out;
}

// The first folder with an exact match wins, and keyword receives the spelling kept in the index.
// On false, path and keyword are left untouched.
bool libraryKeyword(const std::string& word, std::string& path, std::string& keyword) {
    for (const std::string& folder : libraryFolders()) {
        LibraryIndex index;
        if (index.open(folder + kPathSeparator + kLibraryIndexName) != LibraryIndex::State::ready) continue;
        const std::vector<LibraryMatch> found = index.exact(word, 1);
        if (found.empty()) continue;
        path = folder + kPathSeparator + found.front().file.name + kCardFileExt;
        keyword = found.front().keyword;
        importAgainIfChanged(path);
        return true;
    }
    return false;
}

std::string libraryCardFile(const std::string& name) {
    std::string path;
    if (name.find(kPathSeparator) != std::string::npos) return {};
    if (findCardFile(name, libraryFolders(), path) == Found::file) {
        importAgainIfChanged(path);
        return path;
    }
    // A link names the card file: "coreutils", "ls.1.lvc".
    const std::string ext = kCardFileExt;
    // Only the import gets the name without its extension: "ls.1.lvc" is imported as "ls.1", while
    // the second search uses the name as given.
    const std::string doc = name.ends_with(ext) ? name.substr(0, name.size() - ext.size()) : name;
    if (importInstalled(doc) == ImportOutcome::imported &&
        findCardFile(name, libraryFolders(), path) == Found::file)
        return path;
    return {};
}

std::vector<std::string> lookedIn(const std::string& name, ImportOutcome imported) {
    char here[kPathMax];
    if (!pcFiles().fullPath(".", here, sizeof here)) here[0] = '\0';
    // The current folder is put in front, so this list is never empty and the line about unset
    // variables can appear only under the library heading.
    std::vector<std::string> folders{here};
    for (const std::string& f : helpFolders()) folders.push_back(f);
    std::vector<std::string> lines;
    addFolders(lines, "  card files " + name + " and " + name + kCardFileExt + " in:", folders);
    addFolders(lines, "  manuals, man pages and keywords of the help library in:", libraryFolders());
    switch (imported) {
    case ImportOutcome::notInstalled:
    // An import can succeed and the search after it still find nothing of that name, so both
    // outcomes share one line.
    case ImportOutcome::imported: lines.push_back("  installed info manuals and man pages: none of that name"); break;
    case ImportOutcome::off:
        lines.push_back("  installed documentation is not imported on demand (-ni, LV_NO_IMPORT);");
        lines.push_back("  to import it:");
        lines.push_back("    " + importAdvice(name));
        break;
    case ImportOutcome::readOnly:
        lines.push_back("  the help library cannot be written, so nothing installed was imported;");
        lines.push_back("  to import it into another folder on LVPATH:");
        lines.push_back("    " + importAdvice(name + " --into FOLDER"));
        break;
    case ImportOutcome::noTool:
        lines.push_back("  installed documentation was not imported: no lvtool at " + lvtoolProgram());
        break;
    }
    return lines;
}

}  // namespace lv
