/*
 * Lists manual pages by section in a library's directory and checks what a stored list already
 * holds. saveManDirectory merges the entries stored earlier with the pages it is given, drops
 * those whose card is gone, and writes only when the result differs or dir.lvc is missing.
 * ManDirectoryListing scans the stored part as raw text to tell whether it names exactly a given
 * set of files. Both recover a section from its stored title, so sectionTitle and sectionOfTitle
 * must change together.
 */
#include "tools/import/man/internal/ManDirectory.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "tools/import/common/Directory.h"

namespace lv::import::man {
namespace {

constexpr const char* kPartName = "man";
constexpr const char* kPartTitle = "Manual pages";
constexpr std::string_view kSectionPrefix = "Section ";

// Nothing is allocated before main, where lvtool's answer to a failed
// allocation is set up.
constexpr std::pair<const char*, const char*> kSections[] = {
    {"1", "User commands"},    {"2", "System calls"},          {"3", "Library functions"},
    {"4", "Special files"},    {"5", "File formats"},          {"6", "Games"},
    {"7", "Overviews and conventions"}, {"8", "System administration"}, {"9", "Kernel routines"},
    {"n", "Tcl and Tk"},       {"l", "Local"},
};

// The name is looked up by exact match, so "1" gives "Section 1: User commands" but "3pm" gives
// plain "Section 3pm".
std::string sectionTitle(const std::string& s) {
    const std::string name = sectionName(s);
    return std::string(kSectionPrefix) + s + (name.empty() ? "" : ": " + name);
}

// "Section 1: User commands" -> "1".
std::string sectionOfTitle(const std::string& title) {
    if (!title.starts_with(kSectionPrefix)) return {};
    const std::string rest = title.substr(kSectionPrefix.size());
    // Without a colon, find gives npos and the whole rest is the section: "Section 3pm" gives
    // "3pm".
    return rest.substr(0, rest.find(':'));
}

// Entries in the order of their pages' names, then sections: "ls(1)" as "ls", "1".
void sortByPage(std::vector<DirEntry>& entries) {
    using Key = std::pair<std::string_view, std::string_view>;
    std::vector<std::pair<Key, std::size_t>> keys;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view label = entries[i].label;
        const auto open = label.rfind('(');
        // The second half keeps its closing parenthesis, "1)" for "ls(1)"; as ')' sorts before
        // digits and letters, "3)" still comes before "3pm)".
        keys.push_back({open == std::string_view::npos
                            ? Key(label, {})
                            : Key(label.substr(0, open), label.substr(open + 1)),
                        i});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<DirEntry> sorted;
    sorted.reserve(entries.size());
    // The keys are views of the labels being moved here, so from this point only their indices may
    // be used.
    for (const auto& k : keys) sorted.push_back(std::move(entries[k.second]));
    entries = std::move(sorted);
}

}  // namespace

ManDirectoryListing::ManDirectoryListing(const std::string& library,
                                         const std::set<std::string>& whole)
    : part_(dirPartFile(library, kPartName)) {
    struct stat st{};
    complete_ = part_.opened() && ::stat((library + "/dir.lvc").c_str(), &st) == 0;
    // Lines "S<TAB>title<TAB>..." and "E<TAB>label<TAB>file<TAB>...".
    const std::string_view all = part_.text();
    // Holds from one "S" line to the next: entries count only under a section that is in whole.
    bool counted = false;
    std::vector<std::string_view> files;
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        // In a line with no tab, tab is npos and tab + 1 wraps to 0, so this search is harmless
        // and the test below skips the line.
        const std::size_t next = line.find('\t', tab + 1);
        if (tab != 1 || next == std::string_view::npos) continue;
        if (line[0] == 'S') {
            counted = whole.count(sectionOfTitle(std::string(line.substr(2, next - 2)))) > 0;
        } else if (line[0] == 'E' && counted) {
            const std::size_t fileEnd = line.find('\t', next + 1);
            files.push_back(line.substr(next + 1, fileEnd - next - 1));
        }
    }
    // Taken before files is moved from, so that listsExactly can compare the number of entries
    // with the size of the set.
    entries_ = files.size();
    files_ = NameSet(std::move(files));
}

bool ManDirectoryListing::listsExactly(const std::vector<std::string_view>& files) const {
    if (!complete_ || entries_ != files_.size() || files.size() != files_.size()) return false;
    // With distinct names in files, equal sizes and every name found leave no listed file over.
    return std::all_of(files.begin(), files.end(),
                       [&](std::string_view f) { return files_.contains(f); });
}

std::string sectionName(const std::string& section) {
    for (const auto& [s, name] : kSections) {
        if (s == section) return name;
    }
    return {};
}

bool saveManDirectory(const std::string& library, const FolderNames& present,
                      const std::set<std::string>& whole, const std::vector<ListedPage>& pages,
                      bool& written, std::string& reason) {
    written = false;
    // Section -> card file (without .lvc) -> entry.
    std::map<std::string, std::map<std::string, DirEntry>> listed;
    // Filled from the sections in whole too, whose old entries are not kept, so that a page given
    // without a description gets its earlier one back.
    std::map<std::string, std::string> described;
    for (const auto& part : loadDirParts(library)) {
        if (part.title != kPartTitle) continue;
        for (const auto& s : part.sections) {
            const std::string section = sectionOfTitle(s.title);
            for (const auto& e : s.entries) {
                described[e.file] = e.description;
                if (!whole.count(section)) listed[section][e.file] = e;
            }
        }
    }
    for (const auto& [page, description] : pages) {
        const std::string file = page->base();
        const auto old = described.find(file);
        listed[page->section][file] = {
            page->title(),
            file,
            {},
            description.empty() && old != described.end() ? old->second : description};
    }

    std::vector<std::string> order;
    for (const auto& s : kSections) order.push_back(s.first);
    // Sections outside kSections follow the known ones, in the map's order.
    for (const auto& [s, entries] : listed) {
        if (std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
    }
    const auto inLibrary = [&](const std::string& cardFile) {
        struct stat st{};
        return present.contains(cardFile) || ::stat((library + '/' + cardFile).c_str(), &st) == 0;
    };
    DirPart part{kPartTitle, {}};
    for (const auto& s : order) {
        DirSection section{sectionTitle(s), {}, true};
        for (const auto& [file, entry] : listed[s]) {
            if (inLibrary(file + ".lvc")) section.entries.push_back(entry);
        }
        sortByPage(section.entries);
        if (!section.entries.empty()) part.sections.push_back(std::move(section));
    }
    if (dirPartHolds(library, kPartName, part) && inLibrary("dir.lvc")) return true;
    // Set before saving, so it is true even when one of the writes below fails.
    written = true;
    if (!saveDirPart(library, kPartName, part, reason)) return false;
    ImportStats stats;
    return writeDirectory(library, stats, reason);
}

}  // namespace lv::import::man
