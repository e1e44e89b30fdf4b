#pragma once
// The entries of an info index node, read as the texinfo manual's "Info Format
// Printindex" describes them: "* TERM: NODE. (line N)", with any blanks or tabs
// after the colon and the period, none at all after the colon, colons inside the
// term, a term or node in DEL characters, and the entry broken over lines.
// Which keyword and line each entry becomes is decided here, apart from how the
// index node is shown.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tools/import/info/NodeId.h"

namespace lv::import::info {

struct IndexEntry {
    std::string label;  // the term as printed, " <1>" suffix and all
    NodeId target;
    std::size_t line = 0;  // line of the target node's text (after its header)
};

// Whether a node or anchor of this manual has the name.
using KnownNode = std::function<bool(const std::string&)>;

// The entries of a node's text when it carries the index marker; none otherwise.
std::vector<IndexEntry> readIndexEntries(const std::string& nodeText, const KnownNode& known);

// Whether the node's text carries the index marker.
bool isIndexNode(const std::string& nodeText);

// An index entry's term without its " <2>" suffix.
std::string indexWord(const std::string& label);

}  // namespace lv::import::info
