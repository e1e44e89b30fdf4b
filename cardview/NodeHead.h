#pragma once
// The head of an imported node's cards: "Next: [A]   Prev: [B]   Up: [C]" on the
// first line (on the next ones too, between fields, when the card is narrower) and,
// on a node that fills several cards, "(part K of N)" after it or on a line of its
// own. The keys that go to a node's neighbours read it from here, and so may the
// bearings shown with the card.

#include <cstdint>
#include <string_view>

namespace lv {

struct Viewer;

// Where a card stands within its node: part 1 of 1 for a node of one card.
struct NodePart {
    int part = 1;
    int parts = 1;
};

// The neighbours a card's head line links to, as indexes into the link table of the
// card loaded (-1: none), and its part.
struct NodeHead {
    int next = -1;
    int prev = -1;
    int up = -1;
    NodePart part;
};

// The "(part K of N)" a head line carries, else part 1 of 1.
NodePart nodePartOf(std::string_view headLine);

// The head of the card loaded in v.
NodeHead nodeHead(const Viewer& v);

// The part of card c of the card file, read without loading it (part 1 of 1 when it
// cannot be read).
NodePart cardNodePart(Viewer& v, std::uint16_t c);

}  // namespace lv
