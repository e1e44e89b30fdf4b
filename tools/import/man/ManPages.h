#pragma once
// The manual pages installed on the machine: every page file under the
// section folders (man1, man8, ...) of the manual path, by name and section,
// as a reader of manual pages finds them.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ManPageName.h"

namespace lv::import::man {

struct ManPage {
    std::string name;     // "ls"
    std::string ext;      // the page's own section as its file name gives it: "1", "1ssl", "3p"
    std::string section;  // the folder's section: "1" for man1
    std::string root;     // the manual tree: the folder holding man1, man8...
    std::string path;     // the page file, perhaps compressed

    // "ls(1)"
    std::string title() const { return name + '(' + ext + ')'; }
    // The card file it becomes: "ls.1.lvc".
    // The card file's name without ".lvc" (ls.1), as links name it.
    std::string base() const;
    std::string cardFile() const { return base() + ".lvc"; }
};

// $MANPATH when set (colon-separated; an empty element stands for the
// default), else /usr/local/share/man and /usr/share/man.
std::vector<std::string> manPath(const char* manpathEnv);

// The order sections are searched for a name given without one.
inline constexpr const auto& kSectionOrder = kManSectionOrder;

class ManIndex {
public:
    // Lists the section folders of each tree; of two pages with the same name
    // and file section, the one of the earlier tree wins.
    explicit ManIndex(const std::vector<std::string>& roots);

    // "ls" in section "1": a page named ls whose file section is 1, else one
    // whose file section starts with it ("1ssl" for "1"), else one in folder
    // man1. An empty section searches kSectionOrder, then every section.
    const ManPage* find(std::string_view name, std::string_view section) const;

    // Every page of folder manS, sorted by name and file section.
    std::vector<const ManPage*> section(const std::string& s) const;

    // The sections that have a folder with pages: "1", "3", "8"...
    std::vector<std::string> sections() const;

    std::size_t size() const { return pages_.size(); }

private:
    std::vector<ManPage> pages_;
    std::multimap<std::string, std::size_t, std::less<>> byName_;
};

using lv::splitPageName;   // a page named on the command line

}  // namespace lv::import::man
