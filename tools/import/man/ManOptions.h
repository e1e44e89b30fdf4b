#pragma once
// The options a manual page describes, found where it describes them: the tag
// line of an indented paragraph that begins with one ("-a, --all" with the
// description beside it or on the lines below).

#include <cstddef>
#include <string>
#include <vector>

namespace lv::import {

struct ManOptionTag {
    std::size_t line = 0;
    std::string tag;                  // "-a, --all"
    std::vector<std::string> names;   // without their dashes: "a", "all"; "block-size" too
};

std::vector<ManOptionTag> findManOptions(const std::vector<std::string>& lines);

}  // namespace lv::import
