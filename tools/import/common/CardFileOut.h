#pragma once
// Writing an imported card file: beside its final name, read back and checked
// with lvtool check's reader, and only then renamed into place, so that an
// import never leaves a file the viewer would refuse, nor a partial one.
//
// Every file an import writes is first a copy named NAME.import-PID-XXXXXX. A
// signal that ends the run removes the copy being written; a copy whose process
// is gone (killed outright) is removed by the next import into its folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv::import {

// False with a reason when the file cannot be written or fails the check.
// The image is let go of once written, before the check reads the file back.
// Safe to call from several threads. Needs an installed PC.
bool writeCheckedCardFile(const std::string& path, std::vector<std::uint8_t> image,
                          std::string& reason);

// Any other file of the library (the stamps, the directory's parts), written
// the same way without the check.
bool writeImportFile(const std::string& path, std::string_view text, std::string& reason);

}  // namespace lv::import
