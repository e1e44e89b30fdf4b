#include "tools/import/man/ManDirectory.h"

#include <dirent.h>

#include <algorithm>
#include <set>

#include "tools/import/common/Directory.h"

namespace lv::import::man {
namespace {

constexpr const char* kPartName = "man";
constexpr const char* kPartTitle = "Manual pages";

// Nothing is allocated before main, where lvtool's answer to a failed
// allocation is set up.
constexpr std::pair<const char*, const char*> kSections[] = {
    {"1", "User commands"},    {"2", "System calls"},          {"3", "Library functions"},
    {"4", "Special files"},    {"5", "File formats"},          {"6", "Games"},
    {"7", "Overviews and conventions"}, {"8", "System administration"}, {"9", "Kernel routines"},
    {"n", "Tcl and Tk"},       {"l", "Local"},
};

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) out.insert(e->d_name);
        ::closedir(d);
    }
    return out;
}

std::string withoutLvc(const std::string& cardFile) { return cardFile.substr(0, cardFile.size() - 4); }

}  // namespace

std::string sectionName(const std::string& section) {
    for (const auto& [s, name] : kSections) {
        if (s == section) return name;
    }
    return {};
}

bool saveManDirectory(const std::string& library, const ManIndex& index,
                      const std::map<std::string, std::string>& described, std::string& reason) {
    std::map<std::string, std::string> lines = described;
    for (const auto& part : loadDirParts(library)) {
        if (part.title != kPartTitle) continue;
        for (const auto& s : part.sections) {
            for (const auto& e : s.entries) lines.emplace(e.file, e.description);  // the new ones win
        }
    }
    const auto present = filesIn(library);
    std::vector<std::string> order;
    for (const auto& s : kSections) order.push_back(s.first);
    for (const auto& s : index.sections()) {
        if (std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
    }
    DirPart part{kPartTitle, {}};
    for (const auto& s : order) {
        DirSection section;
        const std::string name = sectionName(s);
        section.title = "Section " + s + (name.empty() ? "" : ": " + name);
        section.ownCard = true;
        for (const ManPage* p : index.section(s)) {
            const std::string card = p->cardFile();
            if (!present.count(card)) continue;
            const std::string file = withoutLvc(card);
            const auto line = lines.find(file);
            section.entries.push_back({p->title(), file, {}, line == lines.end() ? "" : line->second});
        }
        if (!section.entries.empty()) part.sections.push_back(std::move(section));
    }
    if (!saveDirPart(library, kPartName, part, reason)) return false;
    ImportStats stats;
    return writeDirectory(library, stats, reason);
}

}  // namespace lv::import::man
