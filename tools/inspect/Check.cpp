/*
 * Checks a scanned card file for contradictions and for values beyond the viewer's limits, and
 * prints what it finds. Checker starts from the problems the scan itself reported and adds its own
 * in a fixed order: header, decoding tree, button bar, index, cards, keywords, then overlapping
 * blocks. The bar comes before the cards because its links count against the limit of each card.
 * checkCommand scans the file, runs the checks and turns the result into an exit status.
 */
#include "tools/inspect/Check.h"

#include <algorithm>
#include <set>

#include "base/ErrorCodes.h"
#include "cardfile/CardWindow.h"
#include "tools/common/CardLimits.h"
#include "tools/common/HotKeys.h"
#include "tools/common/MessageText.h"
#include "tools/inspect/internal/CheckLinks.h"
#include "tools/inspect/internal/CheckText.h"
#include "tools/inspect/internal/TextRender.h"

namespace lv::tool {

using namespace format;

namespace {

// Serves for one run: a second would add the same problems again. It holds the scan by reference,
// so the scan must outlive it.
class Checker {
public:
    // links, where given, gathers the links into other files from the texts.
    Checker(const CardFileScan& s, FileLinks* links)
        : s_(s), links_(links), problems_(s.problems) {}

    std::vector<Problem> run() {
        // For a file that is no card file the scan's own problems are the whole answer, as the
        // other fields have nothing to be checked against.
        if (!s_.cardFile) return problems_;
        window();
        tree();
        bar();
        index();
        cards();
        keywords();
        overlaps();
        return problems_;
    }

private:
    void problem(std::string where, std::int32_t offset, std::string what) {
        problems_.push_back({std::move(where), offset, std::move(what)});
    }

    void textProblems(const std::string& where, std::int32_t at, const TextMarkup& m,
                      const DecodedText& d) {
        for (auto& p : textMarkupProblems(m, d, s_.cards.size())) problem(where, at, std::move(p));
    }

    // The rows the bar takes up in the window, worked out from its stored bytes, so that both the
    // fit and the outer size rest on the same number.
    int barRows() const { return cardBarRows(s_.bar.bytes.size()); }

    void window() {
        const auto& c = s_.card;
        const std::string where = "card file header";
        if (c.cardCount == 0)
            problem(where, kCardHeaderOffset + kChCardCount,
                    "no cards: the viewer has nothing to show");
        if (!cardWindowFits(c.textWidth, c.textHeight, barRows())) {
            problem(where, kCardHeaderOffset + kChTextWidth,
                    "text area " + std::to_string(c.textWidth) + " x " +
                        std::to_string(c.textHeight) +
                        ": the window with its frame and bar does not fit 80 x 25");
        }
        if (!fallbackLinkFits(c.fallbackLink)) {
            problem(where, kCardHeaderOffset + kChFallbackLink,
                    "fallback link " + std::to_string(c.fallbackLink) + " lies outside 0 to " +
                        std::to_string(kFallbackLinkMax) + ": the viewer reads it as a byte");
        }
        // The outer size is stored although it follows from the text area and the bar, so it is
        // worked out again and compared. A wrong height is reported at the offset of the width
        // too.
        if (c.outerWidth != cardOuterWidth(c.textWidth) ||
            c.outerHeight != cardOuterHeight(c.textHeight, barRows())) {
            problem(where, kCardHeaderOffset + kChOuterWidth,
                    "outer size " + std::to_string(c.outerWidth) + " x " +
                        std::to_string(c.outerHeight) + " is not the text area " +
                        std::to_string(c.textWidth) + " x " + std::to_string(c.textHeight) +
                        " with frame" + (barRows() ? " and bar" : ""));
        }
    }

    // Walks the tree from node 0. A node is four bytes: two 16-bit values, low byte first, one for
    // each value of the next bit. A value with kTreeLeafBit set ends the path; any other is the
    // number of the next node.
    void tree() {
        const std::string where = "decoding tree";
        const std::size_t bytes = s_.tree.size();
        if (s_.treeLength % 4 != 0) {
            problem(where, kTreeLengthOffset,
                    "its length " + std::to_string(s_.treeLength) + " is not whole 4-byte nodes");
        }
        // Bytes after the last whole node are left out, and the cap keeps a longer tree from being
        // read past the nodes it may have.
        const std::size_t nodes = std::min(bytes / 4, kTreeMaxNodes);
        // An empty tree is a problem only when there are cards to decode with it.
        if (nodes == 0) {
            if (!s_.cards.empty()) problem(where, kTreeOffset, "empty: no text can be decoded");
            return;
        }
        std::vector<bool> seen(nodes, false);
        std::vector<std::size_t> todo{0};
        // A node is marked when it is put on the list, so it goes there once at most and the walk
        // ends even when nodes lead in a circle. With the root marked from the start, a value that
        // leads back to it is reported as well.
        seen[0] = true;
        while (!todo.empty()) {
            const std::size_t k = todo.back();
            todo.pop_back();
            for (int bit = 0; bit < 2; ++bit) {
                // For node 3 and bit 1 these are bytes 14 and 15 of the tree; the problem is
                // reported at the offset of the first.
                const std::uint16_t v = static_cast<std::uint16_t>(
                    s_.tree[4 * k + 2 * bit] | s_.tree[4 * k + 2 * bit + 1] << 8);
                if (v & kTreeLeafBit) continue;
                const auto at = static_cast<std::int32_t>(kTreeOffset + 4 * k + 2 * bit);
                if (v >= nodes) {
                    problem(where, at, "node " + std::to_string(k) + " leads to node " +
                                           std::to_string(v) + ", outside its " +
                                           std::to_string(nodes) + " nodes");
                } else if (seen[v]) {
                    problem(where, at, "node " + std::to_string(v) +
                                           " is reached a second time: not a tree");
                } else {
                    seen[v] = true;
                    todo.push_back(v);
                }
            }
        }
        // What the walk did not mark cannot be reached by any code. This includes nodes behind a
        // value that was reported above.
        const auto unreached =
            static_cast<std::size_t>(std::count(seen.begin(), seen.end(), false));
        if (unreached) {
            problem(where, kTreeOffset,
                    std::to_string(unreached) + " of its " + std::to_string(nodes) +
                        " nodes are not reached from the root");
        }
    }

    // Checks the bar's text and hot keys. When it returns early, barLinks_ stays 0 and the cards
    // are held to the link limit alone.
    void bar() {
        const auto& b = s_.bar;
        if (b.status < 0 || b.bytes.size() < 2) return;
        const std::string where = "button bar";
        if (b.bytes.size() > kBarMax) {
            problem(where, b.offset,
                    std::to_string(b.bytes.size()) + " bytes; the viewer holds at most 160 (" +
                        errorMessage(errNoMemory) + ")");
        }
        if (!s_.barTextOk) return;
        const TextMarkup m = textMarkup(s_.barText.symbols);
        if (links_) links_->gather(where, b.offset, m);
        const TextMeasure t = textMeasure(m);
        // Kept for cards(), which adds it to the links of each card.
        barLinks_ = t.links;
        textProblems(where, b.offset, m, s_.barText);
        if (t.lines > 1)
            problem(where, b.offset, std::to_string(t.lines) + " lines; the viewer shows one");
        if (t.links > static_cast<int>(kLinksMax)) {
            problem(where, b.offset,
                    std::to_string(t.links) + " links; the viewer takes at most 128");
        }
        // Hot keys belong to links by position, so the two counts must agree.
        if (s_.hotKeys.size() != static_cast<std::size_t>(t.links)) {
            problem(where, b.offset, std::to_string(s_.hotKeys.size()) + " hot keys for " +
                                         std::to_string(t.links) + " links");
        }
        std::set<std::uint8_t> keys;
        for (std::size_t i = 0; i < s_.hotKeys.size(); ++i) {
            const auto k = s_.hotKeys[i];
            // Zero entries are passed over, so they may repeat without being reported as
            // duplicates.
            if (k == 0) continue;
            const std::string link = "hot key of link " + std::to_string(i) + ": " + hotKeyName(k);
            // A command key is reported here and does not enter the set, so its repeats get this
            // message and not the one about an earlier link.
            if (hotKeyIsCommand(k))
                problem(where, b.offset,
                        link + " is a key of the viewer itself and never reaches the link");
            else if (!keys.insert(k).second)
                problem(where, b.offset, link + " is already the hot key of an earlier link");
        }
    }

    void index() {
        const std::size_t cards = s_.cards.size();
        // Rounds up: one card more than a full page needs a second page, and no cards need none.
        const std::size_t pages = (cards + kIndexPageEntries - 1) / kIndexPageEntries;
        if (s_.root.status >= 0 && s_.rootEntries.size() != pages) {
            problem("card index root page", s_.root.offset,
                    std::to_string(s_.rootEntries.size()) + " leaf pages for " +
                        std::to_string(cards) + " cards (" + std::to_string(pages) + " expected)");
        }
        // The bound on pages matters for the subtraction below: for k < pages at least one card is
        // left, while beyond that the unsigned difference would wrap.
        for (std::size_t k = 0; k < s_.leaves.size() && k < pages; ++k) {
            if (s_.leaves[k].status < 0) continue;
            const std::size_t want = std::min(kIndexPageEntries, cards - k * kIndexPageEntries);
            if (s_.leafEntries[k].size() != want) {
                problem("card index leaf page " + std::to_string(k + 1), s_.leaves[k].offset,
                        std::to_string(s_.leafEntries[k].size()) + " entries (" +
                            std::to_string(want) + " expected)");
            }
        }
    }

    void cards() {
        for (std::size_t i = 0; i < s_.cards.size(); ++i) {
            const auto& c = s_.cards[i];
            // Without a sound header there is no width or line count to compare, so the card's
            // text is not checked either.
            if (!c.headerOk) continue;
            const std::string where = cardName(i);
            const std::int32_t at = c.record.offset;
            if (c.record.bytes.size() > kCardDataMax) {
                problem(where, at, std::to_string(c.record.bytes.size()) +
                                       " bytes; the viewer holds at most 4096 a card (" +
                                       errorMessage(errNoMemory) + ")");
            }
            const TextMarkup m = textMarkup(c.text.symbols);
            if (links_) links_->gather(where, at, m);
            const TextMeasure t = textMeasure(m);
            textProblems(where, at, m, c.text);
            if (t.lines > static_cast<int>(kLinesMax)) {
                problem(where, at,
                        std::to_string(t.lines) + " lines; the viewer positions at most 256");
            }
            // The viewer's limit covers the card and the bar together: 120 links on a card pass
            // with a bar of 8 and fail with a bar of 9.
            if (t.links + barLinks_ > static_cast<int>(kLinksMax)) {
                problem(where, at,
                        std::to_string(t.links) + " links and the bar's " +
                            std::to_string(barLinks_) + "; the viewer takes at most 128");
            }
            // The header's size is compared with the text as measured, where a final line end
            // opens no line and hidden text adds no width.
            if (t.width != c.width || t.lines != c.lines) {
                problem(where, at, "its header says " + std::to_string(c.width) + " columns and " +
                                       std::to_string(c.lines) + " lines; its text has " +
                                       std::to_string(t.width) + " and " + std::to_string(t.lines));
            }
        }
    }

    void keywords() {
        for (const auto& k : s_.keywords) {
            // The card number is tested first, since the branch below uses it as an index.
            if (k.card >= s_.cards.size()) {
                problem("keyword index", k.node,
                        renderQuoted(k.word, '\'') + " names " + cardName(k.card) +
                            ", beyond the file's " + std::to_string(s_.cards.size()) + " cards");
            } else if (const CardScan& c = s_.cards[k.card];
                       c.headerOk && k.line > 0 && k.line >= c.lines) {
                problem("keyword index", k.node,
                        renderQuoted(k.word, '\'') + " lands on line " +
                            std::to_string(k.line + 1) + " of " + cardName(k.card) +
                            ", which has " + std::to_string(c.lines));
            }
        }
    }

    // Chains must not share bytes with the front part or, block by block, with
    // each other (a record reached twice through the same chain is no fault).
    void overlaps() {
        struct Span {
            std::int32_t from;
            std::int32_t to;
            std::string owner;
        };
        // Each span runs from its first byte up to, but not including, its end, so blocks that
        // merely touch do not overlap.
        std::vector<Span> spans;
        const auto add = [&](const RecordScan& r, const std::string& owner) {
            for (const auto& b : r.blocks) spans.push_back({b.offset, b.offset + b.size, owner});
        };
        add(s_.bar, "the button bar");
        add(s_.root, "the card index root page");
        for (std::size_t k = 0; k < s_.leaves.size(); ++k)
            add(s_.leaves[k], "card index leaf page " + std::to_string(k + 1));
        for (std::size_t i = 0; i < s_.cards.size(); ++i) add(s_.cards[i].record, cardName(i));
        for (const auto& n : s_.keywordNodes) add(n, "a keyword node");
        // Sorting by start, then end, puts equal spans next to each other and lets each be
        // compared with the one before it.
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
            return a.from != b.from ? a.from < b.from : a.to < b.to;
        });
        // The front part ends where the tree does; no chain block may start before that.
        const auto front = static_cast<std::int32_t>(kTreeOffset + s_.tree.size());
        std::size_t reported = 0;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (spans[i].from < front) {
                problem(spans[i].owner, spans[i].from,
                        "a chain block lies in the file's front part");
            }
            // Equal spans are the same block reached twice and are passed over. The counter stands
            // last in the condition, so it counts real overlaps only: the first 20 are reported,
            // while blocks in the front part are reported without a limit.
            if (i > 0 && spans[i].from < spans[i - 1].to &&
                !(spans[i].from == spans[i - 1].from && spans[i].to == spans[i - 1].to) &&
                reported++ < 20) {
                problem(spans[i].owner, spans[i].from,
                        "a chain block overlaps one of " + spans[i - 1].owner);
            }
        }
    }

    const CardFileScan& s_;
    // Null when the caller does not want links to other files gathered.
    FileLinks* links_;
    std::vector<Problem> problems_;
    int barLinks_ = 0;
};

}  // namespace

// Gives the problems alone, without the warnings about links into other files.
std::vector<Problem> checkScan(const CardFileScan& scan) { return Checker(scan, nullptr).run(); }

// Returns 1 when the file cannot be opened or has problems, else 0. Warnings are printed but do
// not change the status.
int checkCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    const CardFileScan scan = scanCardFile(path);
    if (scan.openStatus < 0) {
        err << "lvtool: " << escapeControls(path) << ": " << statusText(scan.openStatus) << '\n';
        return 1;
    }
    FileLinks links;
    const auto problems = Checker(scan, &links).run();
    for (const auto& p : problems) out << problemLine(path, p) << '\n';
    for (const auto& w : scan.warnings) out << problemLine(path, w) << '\n';
    // Asked only after run(), which fills links from the texts of the bar and the cards.
    for (const auto& w : links.warnings(path)) out << problemLine(path, w) << '\n';
    if (problems.empty()) {
        out << escapeControls(path) << ": no problems (" << scan.cards.size() << " cards, "
            << scan.keywords.size() << " keywords)\n";
        return 0;
    }
    out << escapeControls(path) << ": " << problems.size()
        << (problems.size() == 1 ? " problem\n" : " problems\n");
    return 1;
}

}  // namespace lv::tool
