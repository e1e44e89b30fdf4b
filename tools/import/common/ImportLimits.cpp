/*
 * Shortens overlong lines and words of a source text before the import works on them. Both cutters
 * hand cutPieces a function that finds where a piece ends, and cutLong shortens each piece.
 */
#include "tools/import/common/ImportLimits.h"

#include <string_view>

namespace lv::import {
namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += continuationByte(c) ? 0 : 1;
    return n;
}

// Cuts each piece of text that `end` delimits (from `at`, the piece ending where
// end(text, at) says) and is longer than the limit.
template <typename End>
std::size_t cutPieces(std::string& text, End end) {
    // No piece is longer than the whole text, so a short text needs no pass.
    if (text.size() <= kLineBytesMax) return 0;
    std::string out;
    std::size_t cut = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t stop = end(text, at);
        std::string piece = text.substr(at, stop - at);
        cut += cutLong(piece) ? 1 : 0;
        out += piece;
        // The delimiter goes back as it was; the last piece may have none.
        if (stop < text.size()) out += text[stop];
        at = stop + 1;
    }
    if (cut > 0) text = std::move(out);
    return cut;
}

}  // namespace

bool cutLong(std::string& text) {
    if (text.size() <= kLineBytesMax) return false;
    // text[keep] is the first byte dropped. If it continues a character, keep moves back to that
    // character's start: one of three bytes beginning at 1023 is dropped whole, with keep 1023.
    std::size_t keep = kLineBytesMax;
    while (keep > 0 && continuationByte(text[keep])) --keep;
    const std::size_t dropped = characters(std::string_view(text).substr(keep));
    text.resize(keep);
    // The note comes on top of the limit, so a second pass would cut the line again.
    text += " [... " + std::to_string(dropped) + " more characters]";
    return true;
}

std::string cutWarning(std::size_t cut) {
    return std::to_string(cut) + (cut == 1 ? " line" : " lines") + " longer than " +
           std::to_string(kLineBytesMax) + " bytes cut";
}

std::size_t cutLongLines(std::string& text) {
    return cutPieces(text, [](const std::string& t, std::size_t at) {
        const auto nl = t.find('\n', at);
        return nl == std::string::npos ? t.size() : nl;
    });
}

std::size_t cutLongWords(std::string& text) {
    return cutPieces(text, [](const std::string& t, std::size_t at) {
        const auto blank = t.find_first_of(" \t\n", at);
        return blank == std::string::npos ? t.size() : blank;
    });
}

}  // namespace lv::import
