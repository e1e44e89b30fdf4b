#pragma once
// The configuration block inside a program file: found by its signature and
// product name, and the file rewritten whole by writing a copy and renaming it
// over the original.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lv::tool {

// Offsets of every place in the image where the signature and the product name
// stand, including one too near the end to hold a whole block.
std::vector<std::size_t> configFind(std::string_view image);

// Writes the image to a new file in the same folder and renames it over path,
// so that the program is either the old one or the new one whatever happens.
// The new file keeps path's permission bits, and its owner and group where the
// system allows. path must name the file itself, not a symbolic link to it.
bool configWriteReplacing(const std::string& path, std::string_view image, std::string& reason);

}  // namespace lv::tool
