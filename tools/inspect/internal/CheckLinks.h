#pragma once
// Links into other card files, followed as the viewer follows them: the named file
// beside the checked one, and there the card number or the keyword.

#include <string>
#include <vector>

#include "tools/inspect/Scan.h"

namespace lv::tool {

// One warning a link: the file it names is missing or no card file, or has no such
// card or keyword. path is the checked file, whose folder the links start from.
std::vector<Problem> fileLinkWarnings(const CardFileScan& scan, const std::string& path);

// The name a link gives, as the viewer reads it: in the folder of path, ".lvc" added
// when its last component has no extension.
std::string linkedFilePath(const std::string& path, const std::string& name);

}  // namespace lv::tool
