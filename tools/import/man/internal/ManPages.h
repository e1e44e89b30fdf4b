#pragma once
// The manual pages installed on the machine: the page files under the section
// folders (man1, man8, ...) of the manual path, by name and section, as a
// reader of manual pages finds them.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/ManPageName.h"
#include "tools/import/common/FolderListing.h"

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
    std::string cardFile() const;
};

// $MANPATH when set (colon-separated; an empty element stands for the
// default, a relative one is taken against the current folder), else
// /usr/local/share/man and /usr/share/man.
std::vector<std::string> manPath(const char* manpathEnv);

// The order sections are searched for a name given without one.
inline constexpr const auto& kSectionOrder = kManSectionOrder;

// Every page of some sections, for a run that imports them all: the file names
// of their folders in one block and a few numbers a page, so that a run over many
// thousand pages makes a ManPage only of those it imports. A page is named by its
// number in the index; each folder is opened once, and a page file stat'ed by its
// name in it. Safe to read from several threads.
class ManIndex {
public:
    // Lists the folders manS of each tree for the sections S given (every
    // section folder when none are); of two pages with the same name and file
    // section, the one of the earlier tree wins.
    explicit ManIndex(const std::vector<std::string>& roots,
                      const std::vector<std::string>& sections = {});
    ~ManIndex();
    ManIndex(const ManIndex&) = delete;
    ManIndex& operator=(const ManIndex&) = delete;

    // The numbers of the pages of folder manS, sorted by name and file section.
    std::vector<std::size_t> section(const std::string& s) const;
    std::size_t size() const { return sorted_.size(); }

    ManPage page(std::size_t n) const;
    std::string path(std::size_t n) const;      // page(n).path
    void appendPath(std::string& out, std::size_t n) const;
    std::string cardFile(std::size_t n) const;  // page(n).cardFile()
    // The page file as it is now; false when it cannot be stat'ed.
    bool stat(std::size_t n, struct stat& st) const;

private:
    struct Folder {
        std::string root;
        std::string section;
        std::string path;
        int fd;  // opened to stat its files by name; -1 when it could not be
    };
    struct Entry {
        std::uint32_t file;      // where its file name begins in names_: "ls.1.gz"
        std::uint16_t nameSize;  // "ls"
        std::uint16_t extSize;   // "1", after the name and a dot
        std::uint32_t folder;
    };
    std::string_view fileName(const Entry& e) const;
    std::string_view name(const Entry& e) const;
    std::string_view ext(const Entry& e) const;

    std::vector<Folder> folders_;        // in the order of the manual path
    std::string names_;                  // every page's file name, each ended by '\0'
    std::vector<Entry> entries_;         // as listed
    std::vector<std::uint32_t> sorted_;  // the pages kept, by name and file section
};

// One page found by name as man finds it, without listing the manual path:
// for each section in turn, the file names NAME.SECTION, NAME.SECTION.gz...
// are tried in the section's folder of each tree. Only when no tree has the
// name with that section is a folder listed (a page "openssl.1ssl" for section
// 1), each folder once. Safe to call from several threads.
class ManLookup {
public:
    explicit ManLookup(std::vector<std::string> roots);
    // "ls" in section "1": a page named ls whose file section is 1, else one
    // whose file section starts with it ("1ssl" for "1"), else one in folder
    // man1; of two, the one of the earlier tree. An empty section tries
    // kSectionOrder, then the sections it leaves out.
    std::optional<ManPage> find(std::string_view name, std::string_view section) const;
    const std::vector<std::string>& roots() const { return roots_; }

private:
    std::optional<ManPage> exact(const std::string& name, const std::string& ext) const;
    std::optional<ManPage> listed(const std::string& name, const std::string& section) const;
    std::optional<ManPage> anySection(const std::string& name) const;
    // The names in a folder; listed once, and kept as they are from then on.
    const FolderListing& entries(const std::string& dir) const;

    std::vector<std::string> roots_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, FolderListing> listings_;
};

using lv::splitPageName;  // a page named on the command line

}  // namespace lv::import::man
