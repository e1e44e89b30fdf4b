/*
 * Turns code page 437 text into UTF-8 with the markup characters escaped. One routine escapes
 * single bytes for plain text, quoted text and the pieces of a line; the line renderer adds the
 * link brackets, the target its caller supplies and the escapes that depend on where a character
 * stands.
 */
#include "tools/inspect/internal/TextRender.h"

#include <cstdio>
#include <cstring>

#include "base/Cp437.h"
#include "tools/common/Utf8.h"

namespace lv::tool {
namespace {

void appendChar(std::string& out, std::uint8_t byte, const char* special) {
    if (byte == 0 || byte == 0xFF) {  // no glyph, and one that looks like a blank
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
        return;
    }
    // strchr also matches the terminating zero of special, so byte 0 must have returned above.
    if (byte == '\\' || (byte < 0x80 && std::strchr(special, byte))) out += '\\';
    appendUtf8(out, cp437ToUnicode(byte));
}

}  // namespace

std::string renderPlain(const std::string& cp437, const char* special) {
    std::string out;
    for (char c : cp437) appendChar(out, static_cast<std::uint8_t>(c), special);
    return out;
}

std::string renderQuoted(const std::string& cp437, char quote) {
    const char special[2] = {quote, 0};
    return quote + renderPlain(cp437, special) + quote;
}

std::string renderLine(const std::vector<TextPiece>& line, const TargetText& target,
                       bool forSource, const AfterLink& after) {
    std::string out;
    bool afterLink = false;
    std::size_t links = 0;
    for (const auto& p : line) {
        if (p.link) {
            out += '[';
            for (char c : p.text) appendChar(out, static_cast<std::uint8_t>(c), "[]");
            out += "](" + target(p) + ')';
            // A piece marked continued gets no suffix and does not advance the count.
            if (after && !p.continued) out += after(links);
            if (!p.continued) ++links;
            afterLink = true;
            continue;
        }
        for (std::size_t i = 0; i < p.text.size(); ++i) {
            const auto byte = static_cast<std::uint8_t>(p.text[i]);
            // Right after a link a bare '{' would stand where a hot key goes.
            if (afterLink && i == 0 && byte == '{') out += '\\';
            appendChar(out, byte, "[]");
        }
        afterLink = false;
    }
    if (forSource) {
        if (!out.empty() && out[0] == '@') out.insert(out.begin(), '@');
        if (!out.empty() && (out.back() == ' ')) out.insert(out.end() - 1, '\\');
    }
    return out;
}

}  // namespace lv::tool
