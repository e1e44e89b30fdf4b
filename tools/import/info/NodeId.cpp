/*
 * Reads node names and header lines with one position that moves on through the text.
 * parseNodeHeader takes a key up to its colon and leaves the value to readNodeId, which stops
 * before the separator; the next round skips that and looks for the next key. An unclosed
 * parenthesis or DEL is no error but becomes part of a plain name.
 */
#include "tools/import/info/NodeId.h"

#include <strings.h>

#include "tools/common/TextLines.h"

namespace lv::import::info {
namespace {

constexpr char kDel = '\x7f';

bool keyIs(std::string_view key, const char* name) {
    return key.size() == std::char_traits<char>::length(name) &&
           ::strncasecmp(key.data(), name, key.size()) == 0;
}

}  // namespace

NodeId readNodeId(std::string_view text, std::size_t& pos, std::string_view stops) {
    NodeId id;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
    if (pos < text.size() && text[pos] == '(') {
        const auto close = text.find(')', pos);
        // With a newline before the closing parenthesis, the "(" is read as part of the name.
        if (close != std::string_view::npos &&
            text.substr(pos, close - pos).find('\n') == std::string_view::npos) {
            id.manual =
                tool::trimmed(text.substr(pos + 1, close - pos - 1), tool::kBlanksAndLineEnds);
            pos = close + 1;
            while (pos < text.size() &&
                   (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n'))
                ++pos;
        }
    }
    if (pos < text.size() && text[pos] == kDel) {
        const auto close = text.find(kDel, pos + 1);
        if (close != std::string_view::npos) {
            // Taken as it stands, untrimmed and without regard to stops: "^?a, b^?" gives "a, b"
            // although a comma stops a header field.
            id.node = std::string(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            return id;
        }
    }
    const auto end = text.find_first_of(stops, pos);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    id.node = tool::trimmed(text.substr(pos, stop - pos), tool::kBlanksAndLineEnds);
    pos = stop;
    return id;
}

bool parseNodeHeader(std::string_view line, NodeHeader& out) {
    bool sawNode = false;
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ','))
            ++pos;
        const auto colon = line.find(':', pos);
        if (colon == std::string_view::npos) break;
        const std::string_view key = line.substr(pos, colon - pos);
        pos = colon + 1;
        if (keyIs(key, "File")) {
            // Only the name is kept; a manual in parentheses would be dropped.
            out.file = readNodeId(line, pos, ",\t").node;
        } else if (keyIs(key, "Node")) {
            out.node = readNodeId(line, pos, ",\t").node;
            sawNode = true;
        } else if (keyIs(key, "Next")) {
            out.next = readNodeId(line, pos, ",\t");
        } else if (keyIs(key, "Prev") || keyIs(key, "Previous")) {
            out.prev = readNodeId(line, pos, ",\t");
        } else if (keyIs(key, "Up")) {
            out.up = readNodeId(line, pos, ",\t");
        } else {
            break;  // the rest of a dir header is a comment
        }
    }
    // A Node field with an empty name fails too; out may hold other fields by then.
    return sawNode && !out.node.empty();
}

}  // namespace lv::import::info
