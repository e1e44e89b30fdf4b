#pragma once
// The part "Manual pages" of the help library's directory: for each section
// an index card listing the pages of it that are in the library, with the
// line that says what each is.

#include <map>
#include <string>

#include "tools/import/man/ManPages.h"

namespace lv::import::man {

// "User commands" for "1"; empty for a section without a name.
std::string sectionName(const std::string& section);

// Rewrites the part from the installed pages whose card files are in the
// library, and dir.lvc with it. `described` gives the line of the pages
// imported now (card file -> text); the others keep the one they had. Under
// the library's lock, which the caller holds.
bool saveManDirectory(const std::string& library, const ManIndex& index,
                      const std::map<std::string, std::string>& described, std::string& reason);

}  // namespace lv::import::man
