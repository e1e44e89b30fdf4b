#pragma once
// Text from outside (a file name, an argument, a line of a source) made safe to
// print in a message: a terminal must never take any of it as a control.

#include <string>
#include <string_view>

namespace lv::tool {

// Printable UTF-8 characters as they are; every other byte (C0 controls, DEL,
// the C1 controls U+0080..U+009F, malformed UTF-8) as an escape: \e for ESC,
// \t, \n, \r, and \xHH for the rest.
std::string escapeControls(std::string_view text);

}  // namespace lv::tool
