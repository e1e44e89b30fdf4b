#pragma once
// lvtool import info: one manual into one card file, or every manual along
// INFOPATH into the help library, with its part of the directory.

#include <ostream>
#include <string>
#include <vector>

namespace lv::import::info {

extern const char* const kInfoUsage;

// The words after "lvtool import info". 0 done, 1 errors (printed), 2 a usage error.
int importInfoCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace lv::import::info
