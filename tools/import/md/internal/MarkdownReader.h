#pragma once
// Reading Markdown (CommonMark with the GitHub tables, task lists,
// strikethrough and autolinks) with md4c into blocks.

#include <string>
#include <string_view>
#include <vector>

#include "tools/import/md/internal/MarkdownTree.h"

namespace lv::import::md {

// False with a reason when the text is more than a card file can hold or md4c
// gives up (it does only when out of memory). A line of code or HTML, a word or
// an address longer than a card takes is cut (ImportLimits.h), and counted in cut.
bool readMarkdown(std::string_view text, std::vector<Block>& blocks, std::string& reason,
                  std::size_t* cut = nullptr);

// "&amp;" -> "&", "&#65;" -> "A"; an entity that is not known stays as written.
std::string decodeEntity(std::string_view entity);

}  // namespace lv::import::md
