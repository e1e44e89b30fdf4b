#pragma once
// lvtool import FORMAT ...: one table of the formats there are importers for.

#include <ostream>
#include <string>
#include <vector>

namespace lv::import {

extern const char* const kImportUsage;

// The words after "lvtool import". 0 done, 1 errors (printed), 2 a usage error.
int importCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// lvtool index [--into DIR]: the library index made anew from the library.
int indexCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace lv::import
