#pragma once
// Whole files for lvtool: read at once, written beside the target and renamed
// over it, so that a failed write never leaves a partial file.

#include <cstdint>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace lv::tool {

// A card file name as the viewer takes it: ".lvc" added when the last component has
// no extension.
std::string cardFileName(const std::string& name);

// False with a reason (the system's message) when the file cannot be read.
bool fileRead(const std::string& path, std::string& out, std::string& reason);

// The new file takes the owner, group and mode of `like` when given (a rewritten
// program keeps its mode), else the mode a newly created file gets.
bool fileWriteReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string& reason, const struct stat* like = nullptr);

}  // namespace lv::tool
