#pragma once
// lvtool config: shows and rewrites the configuration block of an lv program file.

#include <ostream>
#include <string>
#include <vector>

namespace lv::tool {

// After "lvtool config".
inline constexpr const char* kConfigUsage = "PROGRAM [--show] [SETTING...]";

// args: the words after "config". Exit status: 0 done (nothing printed unless
// --show), 1 refused or failed (the program file is then as it was), 2 a usage
// error. --help prints the settings and their values.
int configCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

void configHelp(std::ostream& out);

}  // namespace lv::tool
