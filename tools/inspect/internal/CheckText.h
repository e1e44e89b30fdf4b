#pragma once
// Problems of one decoded text (a card's or the button bar's): markup the
// viewer reads in its own way, and link targets it cannot follow.

#include <cstddef>
#include <string>
#include <vector>

#include "tools/inspect/CardText.h"

namespace lv::tool {

std::vector<std::string> textMarkupProblems(const TextMarkup& m, const DecodedText& d,
                                            std::size_t cards);

}  // namespace lv::tool
