#pragma once
// The lvtool command line: one table of commands, each with its usage line, so
// that --help, the usage errors and the dispatch come from the same place.

#include <ostream>

namespace lv::tool {

// Exit status: 0 done, 1 the command failed (errors were printed), 2 a usage
// error.
int lvtoolMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace lv::tool
