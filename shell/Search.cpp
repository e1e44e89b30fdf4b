#include "shell/internal/Search.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cardview/CardShow.h"
#include "cardview/SearchPattern.h"
#include "screen/Keyboard.h"
#include "shell/internal/Prompt.h"
#include "shell/internal/SearchText.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

bool before(std::int16_t line, std::int16_t col, const SearchPlace& p) {
    return line < p.line || (line == p.line && col < p.col);
}

enum class Walk : std::uint8_t { done, stopped, tooComplex };

// Calls visit(line, col, length) for the matches of card c in order until it returns
// false. A card that cannot be read has none.
template <class Visit>
Walk walkCard(Viewer& v, std::uint16_t c, const SearchPattern& pattern, Visit visit) {
    const CardLines lines = searchLines(v, c, pattern);
    for (int n = 0; n < lines.count; ++n) {
        const std::string_view line = lines.line(n);
        std::size_t at = 0;
        std::size_t size = 0;
        for (std::size_t col = 0;; col = at + 1) {
            const SearchPattern::Found f = pattern.find(line, col, at, size);
            if (f == SearchPattern::Found::tooComplex) return Walk::tooComplex;
            if (f == SearchPattern::Found::none) break;
            if (!visit(static_cast<std::int16_t>(n), static_cast<std::int16_t>(at),
                       static_cast<std::int16_t>(size)))
                return Walk::stopped;
        }
    }
    return Walk::done;
}

// The first match of card c (forward) or its last (backward) that lies before
// `end` (keepBefore) or at or after it (!keepBefore); any when end is null.
SearchResult matchInCard(Viewer& v, std::uint16_t c, const SearchPattern& pattern, bool backward,
                         const SearchPlace* end, bool keepBefore) {
    SearchResult r;
    const Walk w = walkCard(v, c, pattern, [&](std::int16_t line, std::int16_t col, std::int16_t size) {
        if (end && before(line, col, *end) != keepBefore) return true;
        r.match = SearchMatch{{c, line, col}, size};
        return backward;   // backward keeps the last
    });
    r.tooComplex = w == Walk::tooComplex;
    if (r.tooComplex) r.match.reset();
    return r;
}

// How many matches each card holds, for one pattern of one card file.
struct CardCounts {
    std::string path;
    std::string text;
    bool regex = false;
    std::vector<std::uint32_t> perCard;
};

}  // namespace

SearchResult searchFile(Viewer& v, const SearchPattern& pattern, SearchPlace from, bool backward,
                        const std::vector<std::uint32_t>* perCard) {
    const int count = v.hdr.cardCount;
    if (count <= 0) return {};
    if (from.card >= count) from = {};
    // The place's card on the side of the place, every other card, then the rest of
    // the place's card: once round.
    for (int k = 0; k <= count; ++k) {
        const int step = backward ? count - k : k;
        const auto c = static_cast<std::uint16_t>((from.card + step) % count);
        if (perCard && c < perCard->size() && (*perCard)[c] == 0) continue;
        SearchResult r;
        if (k == 0) {
            r = matchInCard(v, c, pattern, backward, &from, backward);
        } else if (k == count) {
            r = matchInCard(v, c, pattern, backward, &from, !backward);
        } else {
            r = matchInCard(v, c, pattern, backward, nullptr, false);
        }
        if (r.match || r.tooComplex) return r;
    }
    return {};
}

namespace {

// One entry of the prompt's history.
struct Asked {
    std::string text;
    bool regex = false;
    bool operator==(const Asked&) const = default;
};
constexpr std::size_t kHistoryMax = 50;

struct LastSearch {
    Asked asked;
    bool backward = false;
    std::shared_ptr<SearchPattern> pattern;
    bool matched = false;
    SearchMatch match;
    std::string path;   // the card file the match is in
    SearchCount count;
    CardCounts counts;
    std::vector<Asked> history;   // oldest first
};
LastSearch last;

// The line and column the next search begins at.
SearchPlace currentPlace(const Viewer& v, bool backward) {
    const bool inView = last.matched && last.path == v.path && last.match.at.card == v.pos.card &&
                        last.match.at.line >= v.skipY &&
                        last.match.at.line < v.skipY + textAreaHeight(v);
    if (inView) {
        SearchPlace p = last.match.at;
        if (!backward) ++p.col;
        return p;
    }
    if (backward) return {v.pos.card, static_cast<std::int16_t>(v.skipY + textAreaHeight(v)), 0};
    return {v.pos.card, v.skipY, 0};
}

// The matches of every card, counted once for a pattern and a file.
bool countCards(Viewer& v) {
    CardCounts& cc = last.counts;
    if (cc.path == v.path && cc.text == last.asked.text && cc.regex == last.asked.regex &&
        cc.perCard.size() == static_cast<std::size_t>(std::max<int>(v.hdr.cardCount, 0)))
        return true;
    cc = CardCounts{};
    std::vector<std::uint32_t> perCard(static_cast<std::size_t>(std::max<int>(v.hdr.cardCount, 0)));
    for (std::size_t c = 0; c < perCard.size(); ++c) {
        const Walk w = walkCard(v, static_cast<std::uint16_t>(c), *last.pattern,
                                [&](std::int16_t, std::int16_t, std::int16_t) { return ++perCard[c], true; });
        if (w == Walk::tooComplex) return false;
    }
    cc = {v.path, last.asked.text, last.asked.regex, std::move(perCard)};
    return true;
}

// Which of the matches m is.
SearchCount countOf(Viewer& v, const SearchMatch& m) {
    SearchCount n;
    const auto& perCard = last.counts.perCard;
    for (std::size_t c = 0; c < perCard.size(); ++c) {
        n.total += perCard[c];
        if (c < m.at.card) n.number += perCard[c];
    }
    walkCard(v, m.at.card, *last.pattern, [&](std::int16_t line, std::int16_t col, std::int16_t) {
        if (!before(line, col, m.at)) return false;
        ++n.number;
        return true;
    });
    ++n.number;
    return n;
}

const char* labelFor(bool regex, bool backward) {
    if (regex) return backward ? "Regex ?" : "Regex /";
    return backward ? "?" : "/";
}

void remember(const Asked& a) {
    auto& h = last.history;
    h.erase(std::remove(h.begin(), h.end(), a), h.end());
    h.push_back(a);
    if (h.size() > kHistoryMax) h.erase(h.begin());
}

// Asks for the text and compiles it into last.pattern; false when the user cancelled.
// A bad expression is told, and the text stays for mending.
bool askPattern(Prompt& p, Viewer& v, bool backward) {
    // Every prompt opens for text, so Ctrl-R always means the same; a search recalled
    // or repeated keeps its own kind.
    bool regex = false;
    if (!promptOpen(p, v, labelFor(regex, backward))) return false;
    std::size_t recalled = last.history.size();   // history.size(): the text being typed
    std::string typed;
    const auto show = [&](const std::string& text) {
        p.text = text;
        p.label = labelFor(regex, backward);
        promptDraw(p);
    };
    for (;;) {
        const std::uint16_t key = keyWait(0);
        if (key == kKeyUp || key == kKeyDown) {
            if (recalled == last.history.size()) typed = p.text;
            if (key == kKeyUp && recalled > 0) --recalled;
            if (key == kKeyDown && recalled < last.history.size()) ++recalled;
            if (recalled < last.history.size()) {
                regex = last.history[recalled].regex;
                show(last.history[recalled].text);
            } else {
                show(typed);
            }
            continue;
        }
        if (key == kKeyCtrlR) {
            regex = !regex;
            show(p.text);
            continue;
        }
        switch (promptEdit(p, key)) {
        case PromptEdit::accepted: {
            const Asked asked = p.text.empty() ? last.asked : Asked{p.text, regex};
            if (asked.text.empty()) return false;
            std::string error;
            auto pattern = SearchPattern::compile(asked.text, asked.regex, error);
            if (!pattern) {
                promptTell(p, error.c_str());
                show(p.text);
                break;
            }
            if (!p.text.empty()) remember(asked);
            if (!(asked == last.asked)) last.matched = false;
            last.asked = asked;
            last.pattern = std::move(pattern);
            return true;
        }
        case PromptEdit::cancelled: return false;
        case PromptEdit::changed: promptDraw(p); break;
        case PromptEdit::unused: break;
        }
    }
}

void tell(Prompt& p, const Viewer& v, bool backward, const std::string& message) {
    if (p.win || promptOpen(p, v, labelFor(last.asked.regex, backward))) promptTell(p, message.c_str());
}

}  // namespace

std::optional<SearchMatch> searchCommand(Viewer& v, bool again, bool backward) {
    Prompt p;
    const bool ask = !again || !last.pattern;
    if (ask && !askPattern(p, v, backward)) {
        promptClose(p);
        return std::nullopt;
    }
    // Counted first: the count passes every card once, and the search then reads only
    // the cards that hold a match.
    const bool counted = countCards(v);
    const SearchResult r = counted ? searchFile(v, *last.pattern, currentPlace(v, backward), backward,
                                                &last.counts.perCard)
                                   : SearchResult{};
    if (!counted || r.tooComplex) {
        tell(p, v, backward, "The expression takes too long on a line of this text");
        promptClose(p);
        return std::nullopt;
    }
    if (!r.match) {
        tell(p, v, backward, "Not found: " + last.asked.text);
        promptClose(p);
        return std::nullopt;
    }
    promptClose(p);
    last.matched = true;
    last.backward = backward;
    last.match = *r.match;
    last.path = v.path;
    last.count = countOf(v, *r.match);
    return r.match;
}

std::shared_ptr<const SearchPattern> searchPattern() { return last.pattern; }

std::string searchNotice() {
    if (!last.matched) return {};
    return std::string(labelFor(last.asked.regex, last.backward)) + last.asked.text + "   match " +
           std::to_string(last.count.number) + " of " + std::to_string(last.count.total);
}

void searchScroll(const Viewer& v, const SearchMatch& m, std::int16_t& col, std::int16_t& row) {
    const int width = textAreaWidth(v);
    const int height = textAreaHeight(v);
    // The notice covers the last row until the next key.
    const int clear = height > 1 ? height - 1 : height;
    const int end = m.at.col + m.length;
    const bool here = m.at.card == v.pos.card;
    const auto toPosition = [](int n) { return static_cast<std::int16_t>(std::clamp(n, 0, 32767)); };
    if (!(here && m.at.line >= v.skipY && m.at.line < v.skipY + clear)) {
        // The first page when it holds the match, else the match's line at the top.
        row = toPosition(m.at.line < clear ? 0 : m.at.line);
    }
    if (!(here && m.at.col >= v.skipX && end <= v.skipX + width)) {
        col = toPosition(end <= width ? 0 : m.length > width ? m.at.col : end - width);
    }
}

void searchReset() {
    last = LastSearch{};
    searchLinesReset();
}

}  // namespace lv
