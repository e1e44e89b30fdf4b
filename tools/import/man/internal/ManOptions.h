#pragma once
// The entries of a manual page's tagged lists, found where the page describes them:
// the tag line of an indented paragraph ("-a, --all" or "LS_COLORS", with the
// description beside it or on the lines below). Options are read from their tags.

#include <cstddef>
#include <string>
#include <vector>

namespace lv::import::man {

struct ManOptionTag {
    std::size_t line = 0;
    std::string tag;  // "-a, --all"
    // The options as written, without arguments: "-a", "--all", "--color" of
    // "--color[=WHEN]"; a tag that names no option is its own entry: "LS_COLORS".
    std::vector<std::string> entries;
    std::vector<std::string> names;  // the options without their dashes: "a", "all"
};

std::vector<ManOptionTag> findManOptions(const std::vector<std::string>& lines);

}  // namespace lv::import::man
