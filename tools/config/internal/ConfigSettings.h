#pragma once
// The settings of lvtool config: NAME=VALUE words, each naming one field of the
// configuration block (or, for start=, the whole start request). One table
// serves both directions, so what --show prints can be given back as a setting.

#include <string>
#include <string_view>
#include <vector>

#include "setup/ConfigBlock.h"

namespace lv::tool {

// One field as --show prints it: a setting and a short note on what it means.
struct ConfigLine {
    std::string setting;  // NAME=VALUE
    std::string note;     // may be empty
};

// Applies one NAME=VALUE to the block. False, with a message that says what is
// allowed, when the name is unknown or the value is out of range; the block is
// then unchanged.
bool configApply(ConfigBlock& block, std::string_view setting, std::string& error);

// Every field of the block, in block order (start= is not listed: its fields are).
std::vector<ConfigLine> configLines(const ConfigBlock& block);

}  // namespace lv::tool
