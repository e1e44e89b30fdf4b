/*
 * Reads a card's first line for a mark such as "(part 2 of 3)" and for the links that follow the
 * labels Next, Prev and Up. nodeHead works on the card the viewer holds and its link table, while
 * cardNodePart fetches a card's text by number and looks for the mark alone. Both read through
 * readShownLine and so move the shared decoder, which ends any decoding in progress.
 */
#include "card/NodeHead.h"

#include <charconv>
#include <string>

#include "card/CardLoad.h"
#include "card/Decoder.h"
#include "card/ShownText.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

// The number at s[at...] and the position after it; false when there is none.
bool readNumber(std::string_view s, std::size_t& at, int& n) {
    const auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), n);
    // from_chars accepts a minus sign, so 0 and negative numbers are turned down here; at then
    // stays unmoved.
    if (ec != std::errc{} || n < 1) return false;
    at = static_cast<std::size_t>(end - s.data());
    return true;
}

}  // namespace

NodePart nodePartOf(std::string_view headLine) {
    constexpr std::string_view open = "(part ";
    constexpr std::string_view of = " of ";
    for (std::size_t at = headLine.find(open); at != std::string_view::npos;
         at = headLine.find(open, at + 1)) {
        std::size_t i = at + open.size();
        NodePart p;
        if (!readNumber(headLine, i, p.part) || headLine.substr(i, of.size()) != of) continue;
        i += of.size();
        if (!readNumber(headLine, i, p.parts) || i >= headLine.size() || headLine[i] != ')') continue;
        // "(part 4 of 3)" is passed over and the search goes on.
        if (p.part <= p.parts) return p;
    }
    return {};
}

NodeHead nodeHead(const Viewer& v) {
    NodeHead head;
    if (v.cardLines <= 0 || v.lines.count == 0) return head;
    std::string line;
    decodeAtLine(v, 0, false);
    readShownLine(line);
    head.part = nodePartOf(line);
    for (int i = v.barLinks; i < v.links.count; ++i) {
        const LinkEntry e = linkAt(v, i);
        if (e.line != 0 || e.startCol < 0 || static_cast<std::size_t>(e.startCol) > line.size()) continue;
        // The line holds shown characters only, so a link's column is also its index there.
        const std::string_view before(line.data(), static_cast<std::size_t>(e.startCol));
        int* field = before.ends_with("Next: ") ? &head.next
                     : before.ends_with("Prev: ") ? &head.prev
                     : before.ends_with("Up: ") ? &head.up
                                                : nullptr;
        // The first link after a label keeps the field.
        if (field && *field < 0) *field = i;
    }
    return head;
}

NodePart cardNodePart(Viewer& v, std::uint16_t c) {
    static CardRecordBuffer buf;
    const std::uint8_t* text = nullptr;
    const int length = cardTextRead(v, c, buf, text);
    if (length < 0) return {};
    decodeStart(text, v.tree, v.treeBytes, static_cast<std::uint16_t>(length));
    std::string line;
    readShownLine(line);
    return nodePartOf(line);
}

}  // namespace lv
