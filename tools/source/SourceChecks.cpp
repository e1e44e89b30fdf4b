/*
 * Looks over a parsed card source as a whole and reports what no single line could show.
 * sourceCheckWhole is the way in; it runs four independent passes that read the ParsedSource and
 * write to the Diagnostics. The passes over keywords and default links rely on its parallel
 * vectors, where one index names the same entry in the draft and in the list of positions. A bad
 * size or a repeated keyword is an error; the other findings are warnings.
 */
#include "tools/source/internal/SourceChecks.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "cardfile/CardWindow.h"
#include "cardfile/Keyword.h"
#include "cardfile/Writer.h"
#include "tools/source/SourceParser.h"

namespace lv::tool {
namespace {

void checkSize(const ParsedSource& s, Diagnostics& diag) {
    if (s.sizeAt.line == 0) return;
    const int barRows = s.fileDraft.hasBar && !s.fileDraft.barText.empty() ? kCardBarRows : 0;
    if (!cardWindowFits(s.fileDraft.textWidth, s.fileDraft.textHeight, barRows)) {
        diag.error(s.sizeAt, "the text area is at most " + std::to_string(cardTextWidthMax()) +
                                 " x " + std::to_string(cardTextHeightMax(barRows)) +
                                 (barRows ? " with the button bar" : "") +
                                 " (the window with its frame fits 80 x 25), at least 1 x 1");
    }
}

void checkKeywords(const ParsedSource& s, Diagnostics& diag) {
    const auto& kw = s.fileDraft.keywords;
    std::vector<std::size_t> order(kw.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices instead of words keeps them usable for keywordAt and puts equal words side
    // by side, so comparing neighbours finds the repeats. Beta, ALPHA, alpha gives the order 1, 2,
    // 0, and the pair 1 and 2 is reported.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return keywordCompare(kw[a].word, kw[b].word) < 0;
    });
    for (std::size_t i = 1; i < order.size(); ++i) {
        const auto first = order[i - 1];
        const auto again = order[i];
        if (keywordCompare(kw[first].word, kw[again].word) != 0) continue;
        const auto& a = s.keywordAt[first];
        const auto& b = s.keywordAt[again];
        const bool bLater = b.line != a.line ? b.line > a.line : b.column > a.column;
        diag.error(bLater ? b : a, "keyword '" + kw[again].word + "' is already given on line " +
                                       std::to_string((bLater ? a : b).line) +
                                       " (keywords compare with a-z taken as A-Z)");
    }
    for (std::size_t i = 0; i < kw.size(); ++i) {
        if (!isScreenWord(kw[i].word)) {
            diag.warning(s.keywordAt[i], "keyword '" + kw[i].word +
                                             "' is not a word the viewer picks up from the "
                                             "screen (letters, digits and '_'); only links "
                                             "reach it");
        }
    }
}

void checkReached(const ParsedSource& s, Diagnostics& diag) {
    std::vector<bool> reached(s.cards.size(), false);
    const auto mark = [&](const SourceLink& l) {
        // Negative targets are viewer commands and mark no card.
        if (l.target >= 0 && static_cast<std::size_t>(l.target) < reached.size())
            reached[static_cast<std::size_t>(l.target)] = true;
    };
    for (const auto& l : s.barLinks) mark(l);
    for (std::size_t c = 0; c < s.cards.size(); ++c) {
        for (const auto& l : s.cards[c].links) {
            // A card's link to itself brings nobody there from elsewhere, so it does not count.
            if (l.target != static_cast<std::int16_t>(c)) mark(l);
        }
    }
    for (const auto& k : s.fileDraft.keywords) {
        if (k.card < reached.size()) reached[k.card] = true;
    }
    // Starts at 1: card 0 is never warned about.
    for (std::size_t c = 1; c < s.cards.size(); ++c) {
        if (!reached[c]) {
            diag.warning(s.cards[c].at, "card '" + s.cards[c].name +
                                            "' is reached by no link or keyword, only by paging");
        }
    }
}

void checkDefaults(const ParsedSource& s, Diagnostics& diag) {
    for (std::size_t c = 0; c < s.cards.size(); ++c) {
        const auto& card = s.cards[c];
        const auto links = card.links.size();
        const auto wanted = s.fileDraft.cards[c].defaultLink;
        // Links count from 0, so with 3 links a default of 2 passes and 3 warns; on a card without
        // links even 0 warns.
        if (card.defaultAt.line != 0 && wanted >= links) {
            diag.warning(card.defaultAt, "default link " + std::to_string(wanted) + ", but card '" +
                                             card.name + "' has " + std::to_string(links) +
                                             " links (counted from 0); the viewer selects the "
                                             "fallback link");
        }
    }
}

}  // namespace

void sourceCheckWhole(const ParsedSource& source, Diagnostics& diag) {
    checkSize(source, diag);
    checkKeywords(source, diag);
    checkReached(source, diag);
    checkDefaults(source, diag);
}

}  // namespace lv::tool
