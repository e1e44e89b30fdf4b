#pragma once
// lvtool import md: Markdown files into card files, one each, with the links
// between the files given together kept as links between their card files.

#include <ostream>
#include <string>
#include <vector>

namespace lv::import::md {

// After "lvtool import ".
constexpr const char* kImportMdUsage = "md FILE... [-o OUT.lvc | -o FOLDER]";

// args: the words after "import md". Exit status: 0 done, 1 errors (on err),
// 2 a usage error.
int importMdCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lv::import::md
