#pragma once
// The names of nodes as info files write them: "(manual)node", either part
// optional, a name in DEL characters when it holds commas, periods or colons;
// and the node header line that begins every node.

#include <cstddef>
#include <string>
#include <string_view>

namespace lv::import::info {

struct NodeId {
    std::string manual;  // empty: this manual
    std::string node;    // empty with a manual: its Top node; empty alone: none

    bool empty() const { return manual.empty() && node.empty(); }
};

// Reads a node id at text[pos]: "(manual)" and then a name in DEL characters, or
// a name up to one of `stops` (or the end). pos moves past what was read; the
// name is trimmed of blanks.
NodeId readNodeId(std::string_view text, std::size_t& pos, std::string_view stops);

struct NodeHeader {
    std::string file;
    std::string node;
    NodeId next;
    NodeId prev;
    NodeId up;
};

// The header "File: f,  Node: n,  Next: x,  Prev: p,  Up: u" (keys in any case,
// fields separated by commas or, in dir files, tabs). False when the line has
// no Node field.
bool parseNodeHeader(std::string_view line, NodeHeader& out);

}  // namespace lv::import::info
