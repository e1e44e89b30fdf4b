#pragma once
// lvtool check: every structure of a card file validated against what the
// viewer reads and relies on, each problem listed with where it lies.

#include <ostream>
#include <string>
#include <vector>

#include "tools/inspect/Scan.h"

namespace lv::tool {

// The problems of the scan and those of what it read.
std::vector<Problem> checkScan(const CardFileScan& scan);

// Lists the problems on out; a file that cannot be opened is an error on err.
// 0 when there are none, else 1. Needs an installed PC.
int checkCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace lv::tool
