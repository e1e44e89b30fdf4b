#pragma once
// Reading Markdown (CommonMark with the GitHub tables, task lists,
// strikethrough and autolinks) with md4c into blocks.

#include <string>
#include <string_view>
#include <vector>

#include "tools/import/md/MarkdownTree.h"

namespace lv::import::md {

// False with a reason when md4c gives up (it does only when out of memory).
bool readMarkdown(std::string_view text, std::vector<Block>& blocks, std::string& reason);

// "&amp;" -> "&", "&#65;" -> "A"; an entity that is not known stays as written.
std::string decodeEntity(std::string_view entity);

}  // namespace lv::import::md
