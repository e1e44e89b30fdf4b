#pragma once
// The references of info text: menu entries ("* Label::", "* Label: Node.",
// "* Label: (manual)Node.") and cross references ("*note Label::",
// "*Note Label: (manual)Node,"), read from one line of text. A reference that
// runs on past the end of the text is reported as incomplete, so that the
// caller can join the next line and read again.

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/import/info/NodeId.h"

namespace lv::import::info {

struct Reference {
    std::string label;  // as shown: the label, or the node for "Node::"
    NodeId target;
    std::size_t end = 0;    // just past the reference: after "::" or after the node
                            // (its terminator, '.' ',' or a tab, is not included)
    bool complete = false;  // false: it may go on in the next line
};

// A menu entry at the start of line ("* " and the rest). False when the line is
// no menu entry. An entry whose node has no terminator before the end of the
// line is complete only when atEnd is set (nothing follows to join).
bool readMenuEntry(std::string_view line, bool atEnd, Reference& out);

// The next cross reference in text from pos: "*note" or "*Note" and blanks.
// Gives the position of its '*' (npos when there is none) and fills out.
std::size_t findCrossReference(std::string_view text, std::size_t pos, Reference& out);

}  // namespace lv::import::info
