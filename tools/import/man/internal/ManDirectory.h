#pragma once
// The part "Manual pages" of the help library's directory: for each section
// an index card listing the pages of it that are in the library, with the
// line that says what each is.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/MappedFile.h"
#include "tools/import/common/FolderListing.h"
#include "tools/import/common/NameSet.h"
#include "tools/import/man/internal/ManPages.h"

namespace lv::import::man {

// "User commands" for "1"; empty for a section without a name.
std::string sectionName(const std::string& section);

// A page for the directory, with the line that says what it is (empty: the
// line it had).
struct ListedPage {
    const ManPage* page = nullptr;
    std::string description;
};

// The card files the part lists in some sections of the manual, as the part
// was when read (mapped, its lines taken as they lie), and whether dir.lvc was
// there, for a run that imported nothing to tell whether it would write anything.
class ManDirectoryListing {
public:
    ManDirectoryListing(const std::string& library, const std::set<std::string>& whole);
    ManDirectoryListing(const ManDirectoryListing&) = delete;
    ManDirectoryListing& operator=(const ManDirectoryListing&) = delete;

    // The part lists in those sections exactly these card files (without .lvc),
    // and dir.lvc is there: saveManDirectory would write nothing for these pages,
    // none with a new line.
    bool listsExactly(const std::vector<std::string_view>& files) const;

private:
    MappedFile part_;
    bool complete_ = false;    // the part and dir.lvc are there
    NameSet files_;            // in the part's text
    std::size_t entries_ = 0;  // with any listed twice
};

// Brings the part up to date: the sections in `whole` list the pages given of
// them, every other section the pages it listed with those given added; only
// pages whose card files are in the library (in `present`, a listing of it made
// before, or there when looked for). Writes the
// part and dir.lvc when the part changed (or dir.lvc is missing), and says so in
// `written`; nothing else is read or written. Under the library's lock, which
// the caller holds.
bool saveManDirectory(const std::string& library, const FolderNames& present,
                      const std::set<std::string>& whole, const std::vector<ListedPage>& pages,
                      bool& written, std::string& reason);

}  // namespace lv::import::man
