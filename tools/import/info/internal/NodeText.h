#pragma once
// The text of one info node as lines of a card: menu entries and cross
// references become links (a reference broken across lines is joined onto the
// line where it starts, since a link ends on its line), index entries become
// links to the line they name, and the special markers (the index marker, images)
// are never shown raw.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/import/common/Document.h"
#include "tools/import/info/NodeId.h"

namespace lv::import::info {

struct NodeText {
    std::vector<Line> lines;
    std::vector<std::size_t> lineOf;  // the output line of each line of the node's text
    bool index = false;               // the node carries the index marker
};

// The link a reference becomes, or nothing to leave it as text. line: for an
// index entry, the line of the target node's text it names.
using ResolveReference =
    std::function<std::optional<LinkTarget>(const NodeId&, std::optional<std::size_t> line)>;

NodeText readNodeText(const std::string& text, const ResolveReference& resolve);

}  // namespace lv::import::info
