#pragma once
// Whole files for lvtool: read at once, written beside the target and renamed
// over it, so that a failed write never leaves a partial file.

#include <cstdint>
#include <string>
#include <vector>

namespace lv::tool {

// False with a reason (the system's message) when the file cannot be read.
bool fileRead(const std::string& path, std::string& out, std::string& reason);

bool fileWriteReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string& reason);

}  // namespace lv::tool
