#include "shell/Search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "card/CardLoad.h"
#include "card/CardShow.h"
#include "card/Decoder.h"
#include "card/ShownText.h"
#include "cardfile/CardIndex.h"
#include "cardfile/Chain.h"
#include "cardfile/Format.h"
#include "screen/Keyboard.h"
#include "shell/Prompt.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

// Small letters of code page 437 and their capitals, beyond a-z.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 8> kAccentedPairs = {{
    {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
    {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
}};

// Every byte to its capital, where it has one.
const std::array<std::uint8_t, 256>& capitals() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
        for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 'A');
        for (auto [small, capital] : kAccentedPairs) t[small] = capital;
        return t;
    }();
    return table;
}

bool isCapital(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') return true;
    return std::any_of(kAccentedPairs.begin(), kAccentedPairs.end(),
                       [c](auto pair) { return pair.second == c; });
}

std::string folded(std::string_view s, bool fold) {
    std::string out(s);
    if (fold) {
        for (char& c : out) c = static_cast<char>(capitals()[static_cast<std::uint8_t>(c)]);
    }
    return out;
}

// Column of the first match at or after col in line, or -1.
int findInLine(std::string& line, const std::string& needle, bool fold, int col) {
    if (fold) {
        for (char& c : line) c = static_cast<char>(capitals()[static_cast<std::uint8_t>(c)]);
    }
    if (col < 0) col = 0;
    const std::size_t at = line.find(needle, static_cast<std::size_t>(col));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// The encoded text of card c read into buf; its length, or -1 when it cannot be read.
int cardText(Viewer& v, std::uint16_t c, std::array<std::uint8_t, format::kCardDataMax>& buf,
             const std::uint8_t*& text) {
    const std::int32_t offset = cardOffset(v.cardIndex, c);
    if (offset < 0) return -1;
    std::uint16_t length = 0;
    if (chainRead(v.file, offset, buf.data(), buf.size(), length) < 0) return -1;
    const int head = cardHeaderLength(buf.data(), length);
    if (head < 0) return -1;
    text = buf.data() + head;
    return length - head;
}

// The first match in card c from (line, col) on, before (endLine, endCol) when an end
// is given.
std::optional<SearchMatch> searchCard(Viewer& v, std::uint16_t c,
                                      const std::string& needle, bool fold, SearchPlace from,
                                      const SearchPlace* end) {
    static std::array<std::uint8_t, format::kCardDataMax> buf;
    const std::uint8_t* text = nullptr;
    const int length = cardText(v, c, buf, text);
    if (length < 0) return std::nullopt;
    decodeStart(text, v.tree, v.treeBytes, static_cast<std::uint16_t>(length));
    std::string line;
    for (int n = 0;; ++n) {
        const std::int16_t ended = readShownLine(line);
        if (end && n > end->line) return std::nullopt;
        if (n >= from.line) {
            const int col = findInLine(line, needle, fold, n == from.line ? from.col : 0);
            const bool beforeEnd = !end || n < end->line || col < end->col;
            if (col >= 0 && beforeEnd) {
                SearchMatch m;
                m.at = {c, static_cast<std::int16_t>(n), static_cast<std::int16_t>(col)};
                m.length = static_cast<std::int16_t>(needle.size());
                return m;
            }
        }
        // Lines past the line table cannot be shown, so a match there is none.
        if (ended < 0 || n + 1 >= static_cast<int>(format::kLinesMax)) return std::nullopt;
    }
}

struct LastSearch {
    std::string text;
    bool matched = false;
    SearchMatch match;
    std::string path;   // the card file the match is in
};
LastSearch last;

// The line and column the next search begins at.
SearchPlace currentPlace(const Viewer& v) {
    const bool inView = last.matched && last.path == v.path && last.match.at.card == v.pos.card &&
                        last.match.at.line >= v.skipY &&
                        last.match.at.line < v.skipY + textAreaHeight(v);
    if (inView) {
        SearchPlace p = last.match.at;
        ++p.col;
        return p;
    }
    return {v.pos.card, v.skipY, 0};
}

// Asks for the text; false when the user cancelled.
bool askText(Prompt& p, Viewer& v, std::string& text) {
    if (!promptOpen(p, v, "/")) return false;
    for (;;) {
        switch (promptEdit(p, keyWait(0))) {
        case PromptEdit::accepted:
            text = p.text.empty() ? last.text : p.text;
            return !text.empty();
        case PromptEdit::cancelled: return false;
        case PromptEdit::changed: promptDraw(p); break;
        case PromptEdit::unused: break;
        }
    }
}

}  // namespace

bool searchFoldsCase(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return isCapital(static_cast<std::uint8_t>(c)); });
}

std::optional<SearchMatch> searchFile(Viewer& v, std::string_view text, SearchPlace from) {
    const int count = v.hdr.cardCount;
    if (text.empty() || count <= 0) return std::nullopt;
    if (from.card >= count) from = {};
    const bool fold = searchFoldsCase(text);
    const std::string needle = folded(text, fold);
    // From the place to the end of its card, every other card, then the start of the
    // place's card up to the place: once round.
    for (int k = 0; k <= count; ++k) {
        const auto c = static_cast<std::uint16_t>((from.card + k) % count);
        std::optional<SearchMatch> m;
        if (k == 0) {
            m = searchCard(v, c, needle, fold, from, nullptr);
        } else if (k == count) {
            m = searchCard(v, c, needle, fold, {c, 0, 0}, &from);
        } else {
            m = searchCard(v, c, needle, fold, {c, 0, 0}, nullptr);
        }
        if (m) return m;
    }
    return std::nullopt;
}

std::optional<SearchMatch> searchCommand(Viewer& v, bool again) {
    Prompt p;
    std::string text = last.text;
    const bool ask = !again || text.empty();
    if (ask && !askText(p, v, text)) {
        promptClose(p);
        return std::nullopt;
    }
    last.text = text;
    const std::optional<SearchMatch> m = searchFile(v, text, currentPlace(v));
    if (!m) {
        if (p.win || promptOpen(p, v, "/")) {
            const std::string told = "Not found: " + text;
            promptTell(p, told.c_str());
        }
        promptClose(p);
        return std::nullopt;
    }
    promptClose(p);
    last.matched = true;
    last.match = *m;
    last.path = v.path;
    return m;
}

void searchScroll(const Viewer& v, const SearchMatch& m, std::int16_t& col, std::int16_t& row) {
    const int width = textAreaWidth(v);
    const int height = textAreaHeight(v);
    const int end = m.at.col + m.length;
    const bool here = m.at.card == v.pos.card;
    const auto toPosition = [](int n) { return static_cast<std::int16_t>(std::clamp(n, 0, 32767)); };
    if (!(here && m.at.line >= v.skipY && m.at.line < v.skipY + height)) {
        // The first page when it holds the match, else the match's line at the top.
        row = toPosition(m.at.line < height ? 0 : m.at.line);
    }
    if (!(here && m.at.col >= v.skipX && end <= v.skipX + width)) {
        col = toPosition(end <= width ? 0 : m.length > width ? m.at.col : end - width);
    }
}

void searchReset() { last = LastSearch{}; }

}  // namespace lv
