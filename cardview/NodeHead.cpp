#include "cardview/NodeHead.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "cardview/CardLoad.h"
#include "codec/Decoder.h"
#include "codec/ShownText.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

// The number at s[at...] and the position after it; false when there is none.
bool readNumber(std::string_view s, std::size_t& at, int& n) {
    const auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), n);
    if (ec != std::errc{} || n < 1) return false;
    at = static_cast<std::size_t>(end - s.data());
    return true;
}

// Head lines wider than the card go on at the next line with a field, and the part
// mark may stand on a line of its own: the head is line 0 and the lines after it that
// begin so. The body follows after a blank line, or at once on a later part.
constexpr int kHeadLinesMax = 4;

bool continuesHead(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view t = line.substr(first);
    return t.starts_with("Next: ") || t.starts_with("Prev: ") || t.starts_with("Up: ") ||
           t.starts_with("(part ");
}

// Calls visit(n, line) for each head line; readLine(n, line) gives line n.
template <class ReadLine, class Visit>
void forEachHeadLine(int lines, ReadLine readLine, Visit visit) {
    std::string line;
    for (int n = 0; n < std::min(lines, kHeadLinesMax); ++n) {
        if (!readLine(n, line)) return;
        if (n > 0 && !continuesHead(line)) return;
        visit(n, line);
    }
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
        if (p.part <= p.parts) return p;
    }
    return {};
}

NodeHead nodeHead(const Viewer& v) {
    NodeHead head;
    const auto read = [&](int n, std::string& line) {
        if (n >= v.lines.count) return false;
        decodeAtLine(v, static_cast<std::int16_t>(n), false);
        readShownLine(decoder, line);
        return true;
    };
    forEachHeadLine(v.cardLines, read, [&](int n, const std::string& line) {
        if (const NodePart p = nodePartOf(line); p.parts > 1) head.part = p;
        for (int i = v.barLinks; i < v.links.count; ++i) {
            const LinkEntry e = linkAt(v, i);
            if (e.line != n || e.startCol < 0 || static_cast<std::size_t>(e.startCol) > line.size()) continue;
            const std::string_view before(line.data(), static_cast<std::size_t>(e.startCol));
            int* field = before.ends_with("Next: ") ? &head.next
                         : before.ends_with("Prev: ") ? &head.prev
                         : before.ends_with("Up: ") ? &head.up
                                                    : nullptr;
            if (field && *field < 0) *field = i;
        }
    });
    return head;
}

NodePart cardNodePart(Viewer& v, std::uint16_t c) {
    static CardRecordBuffer buf;
    const std::uint8_t* text = nullptr;
    const int length = cardTextRead(v, c, buf, text);
    if (length < 0) return {};
    decodeStart(decoder, text, v.tree, v.treeBytes, static_cast<std::uint16_t>(length));
    NodePart part;
    bool ended = false;
    const auto read = [&](int, std::string& line) {
        if (ended) return false;
        ended = readShownLine(decoder, line) < 0;
        return true;
    };
    forEachHeadLine(kHeadLinesMax, read, [&](int, const std::string& line) {
        if (const NodePart p = nodePartOf(line); p.parts > 1) part = p;
    });
    return part;
}

}  // namespace lv
