#pragma once
// A Markdown document laid out as the nodes of a card file: a card for each
// heading of level 1 and 2 (named by its slug, as the web names its anchor),
// paragraphs and lists filled to the card's width without breaking a link,
// code blocks and tables as wide as they are (the card scrolls sideways).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/import/common/Document.h"
#include "tools/import/md/internal/MarkdownTree.h"

namespace lv::import::md {

// Where a link to another file leads: the link target into that file's card
// file, or nothing when the file is not imported with this one (the link is
// then shown as text with its address).
using FileLinks =
    std::function<std::optional<LinkTarget>(const std::string& path, const std::string& fragment)>;

// The document of the blocks. `fileName` ("README.md") names the text before
// the first heading and the card window when there is no heading of level 1.
// Each block is let go of once its lines are made.
Document markdownDocument(std::vector<Block> blocks, const std::string& fileName,
                          const FileLinks& fileLinks, std::size_t width);

// The anchor name the web gives a heading: "Card sources & lvtool" gives
// "card-sources--lvtool".
std::string headingSlug(const std::string& text);

}  // namespace lv::import::md
