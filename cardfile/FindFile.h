#pragma once
// Finding the card file a user names: the name as given when it is a file, else
// with ".lvc" added; a name without "/" that the current folder does not hold is
// looked for the same way in each folder of a search path, in order.

#include <cstdint>
#include <string>
#include <vector>

namespace lv {

enum class Found : std::uint8_t {
    file,        // `path` names the file to open
    directory,   // nothing to open, and the name as given is a folder
    none,        // nothing of that name anywhere
};

// Whether name is a regular file, as the PC's file services see it.
bool isFile(const std::string& name);

Found findCardFile(const std::string& name, const std::vector<std::string>& folders,
                   std::string& path);

}  // namespace lv
