#pragma once
// References to other manual pages in formatted text: name(section), as in
// "see ls(1)", also when the line broke after a hyphen of the name
// ("systemd-" at the end of one line, "notify(1)" at the start of the next).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::import::man {

// Where a reference stands: bytes [begin, end) of a line.
struct TextPiece {
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct ManReference {
    std::string name;
    std::string section;
    std::vector<TextPiece> pieces;  // one, or two for a reference broken across lines
};

// Whether a page exists, to tell "systemd-notify" from a name that the
// formatter hyphenated ("sys-" "temd").
using PageExists = std::function<bool(std::string_view name, std::string_view section)>;

// Every reference of the lines, in reading order.
std::vector<ManReference> findManReferences(const std::vector<std::string>& lines,
                                            const PageExists& exists);

}  // namespace lv::import::man
