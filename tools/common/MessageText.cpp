/*
 * Copies text character by character as utf8Decode finds them, replacing controls and malformed
 * bytes with visible escapes.
 */
#include "tools/common/MessageText.h"

#include <cstdio>

#include "tools/common/Utf8.h"

namespace lv::tool {
namespace {

void appendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
    case 0x1B: out += "\\e"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    default: break;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

}  // namespace

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8Decode(text, i);
        // Length 0 is tested first, since ch means nothing for a malformed sequence. Such a
        // sequence advances by one byte, so the loop always ends and decoding resumes at the next
        // byte. U+0085, stored as C2 85, comes out as \xC2\x85.
        const bool control = c.length == 0 || c.ch < 0x20 || (c.ch >= 0x7F && c.ch < 0xA0);
        if (!control) {
            out.append(text.substr(i, c.length));
            i += c.length;
            continue;
        }
        // A malformed or control sequence is shown byte by byte.
        const std::size_t n = c.length == 0 ? 1 : c.length;
        for (std::size_t k = 0; k < n; ++k)
            appendEscape(out, static_cast<unsigned char>(text[i + k]));
        i += n;
    }
    return out;
}

}  // namespace lv::tool
