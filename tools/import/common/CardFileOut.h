#pragma once
// Writing an imported card file: beside its final name, read back and checked
// with lvtool check's reader, and only then renamed into place, so that an
// import never leaves a file the viewer would refuse, nor a partial one.

#include <cstdint>
#include <string>
#include <vector>

namespace lv::import {

// False with a reason when the file cannot be written or fails the check.
// Safe to call from several threads. Needs an installed PC.
bool writeCheckedCardFile(const std::string& path, const std::vector<std::uint8_t>& image,
                          std::string& reason);

}  // namespace lv::import
