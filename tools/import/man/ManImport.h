#pragma once
// lvtool import man: one manual page into a card file, or every page of some
// sections into the help library (only what changed since the last run, on
// all processors), with a part "Manual pages" of the library's directory.

#include <ostream>
#include <string>
#include <vector>

namespace lv::import::man {

// After "lvtool import ".
constexpr const char* kImportManUsage = "man PAGE|FILE [-o OUT.lvc | --into DIR]\n"
                                        "  lvtool import man --all [SECTION...] [--into DIR]";

// args: the words after "import man". Exit status: 0 done, 1 errors (on err),
// 2 a usage error.
int importManCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lv::import::man
