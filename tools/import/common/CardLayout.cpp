#include "tools/import/common/CardLayout.h"

#include <algorithm>
#include <map>
#include <set>

#include "cardfile/CardWindow.h"
#include "cardfile/Format.h"
#include "tools/import/common/LayoutText.h"

namespace lv::import {
namespace {

using format::kCardDataMax;
using format::kCardHeadFixed;
using format::kLinesMax;
using format::kLinksMax;

// Room left on every card for what the estimate cannot know before the code is
// final (the part marker, target bytes); a card that still overflows gets more.
constexpr std::size_t kSlack = 96;
// Rounds tried before giving up. Margins only grow, so a node that overflowed gets more room in
// the next round.
constexpr int kRounds = 8;
// A keyword's card lists at most this many places, so that it always fits.
constexpr std::size_t kKeywordPlacesMax = 60;

// Body lines [first, last) of a node on one card, part `part` of `parts`.
struct CardPlan {
    std::size_t node = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t part = 1;
    std::size_t parts = 1;
};

// labels runs parallel to places, so the two change together. A group gets its first place when it
// is made, and buildFile relies on places not being empty.
struct KeywordGroup {
    std::string word;                 // code page 437
    std::vector<Place> places;
    std::vector<std::string> labels;  // code page 437, one per place
};

// Bytes outside a-z stay as they are, so accented letters of code page 437 that differ in case
// remain different keywords.
std::string upperAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// A keyword as the card file can hold it: in code page 437, a word longer than
// the viewer's keyword buffer cut to a prefix that fits (words that agree that far
// become one keyword, which lists their places).
std::string keywordText(const std::string& utf8, CharCounts& chars) {
    std::string word = plainCp437(utf8, chars);
    if (word.size() > format::kKeywordMax) {
        word.resize(format::kKeywordMax);
        while (!word.empty() && word.back() == ' ') word.pop_back();
    }
    return word;
}

// Keywords equal as the viewer compares them (a-z as A-Z) become one group. A
// preferred place (a node's own name) stands alone.
std::vector<KeywordGroup> groupKeywords(const Document& doc, const LaidText& text,
                                        CharCounts& chars) {
    std::vector<KeywordGroup> groups;
    std::vector<bool> preferred;
    std::map<std::string, std::size_t> byKey;
    for (const auto& k : doc.keywords) {
        std::string word = keywordText(k.word, chars);
        if (word.empty() || k.place.node >= text.nodes.size()) continue;
        const auto [it, added] = byKey.emplace(upperAscii(word), groups.size());
        if (added) {
            groups.push_back({std::move(word), {}, {}});
            preferred.push_back(false);
        }
        auto& g = groups[it->second];
        if (preferred[it->second]) continue;
        if (k.preferred) {
            g.places.clear();
            g.labels.clear();
            preferred[it->second] = true;
        }
        g.places.push_back(k.place);
        g.labels.push_back(k.label.empty() ? text.nodes[k.place.node].title
                                           : plainCp437(k.label, chars));
    }
    return groups;
}

class Layout {
public:
    Layout(Document doc, CardTexts cardTexts)
        : doc_(std::move(doc)),
          cardTexts_(cardTexts),
          text_(layText(doc_)),
          cardOf_([this](const Place& p) { return static_cast<std::int16_t>(cardOfPlace(p)); }) {
        groups_ = groupKeywords(doc_, text_, text_.chars);
        margins_.assign(text_.nodes.size(), 0);
    }

    // The order in a round matters: the code comes from the counts left by guessCards or by the
    // last failed fits, plan measures lines with that code, and fits compiles that plan.
    LaidOutFile run() {
        guessCards();
        for (int round = 0; round < kRounds; ++round) {
            code_ = codeBuild(counts_);
            plan();
            if (fits()) return finish();
        }
        throw LayoutError("a node does not fit the cards it is split into");
    }

private:
    // Before the first split every node is taken as one card, which is close
    // enough for the symbol counts of the first code.
    void guessCards() {
        plans_.clear();
        for (std::size_t i = 0; i < text_.nodes.size(); ++i)
            plans_.push_back({i, 0, text_.nodes[i].body.size(), 1, 1});
        firstCard_.resize(text_.nodes.size());
        for (std::size_t i = 0; i < firstCard_.size(); ++i) firstCard_[i] = i;
        counts_ = {};
        for (const auto& n : text_.nodes) {
            for (const auto* lines : {&n.head, &n.body}) {
                for (const auto& l : *lines) symbolsCount(counts_, lineSymbols(l));
            }
        }
    }

    // The symbols of a kept line as the cards are now; good until the next call.
    const Symbols& lineSymbols(const KeptLine& l) const {
        scratch_.clear();
        text_.appendLine(scratch_, l, cardOf_);
        return scratch_;
    }

    std::size_t cardOfPlace(const Place& p) const {
        const std::size_t line = text_.nodes[p.node].bodyLine(p.line);
        std::size_t card = firstCard_[p.node];
        while (card + 1 < plans_.size() && plans_[card + 1].node == p.node &&
               plans_[card + 1].first <= line)
            ++card;
        return card;
    }

    // The line of its card a place is shown on: after the card's head, at most its
    // last line (the blank lines a card ends with are dropped). The first line of a
    // card's text is its top, so that its head shows.
    std::uint16_t cardLineOfPlace(const Place& p) const {
        const CardPlan& plan = plans_[cardOfPlace(p)];
        const LaidNode& n = text_.nodes[plan.node];
        const std::size_t line = n.bodyLine(p.line);
        if (line <= plan.first) return 0;
        std::size_t last = plan.last;
        while (last > plan.first && n.body[last - 1].blank) --last;
        const std::size_t head = headLines(plan);
        const std::size_t lines = head + last - plan.first;
        const std::size_t at = head + line - plan.first;
        return static_cast<std::uint16_t>(std::min(at, lines > 0 ? lines - 1 : 0));
    }

    // Bytes a line takes encoded: every line starts on a byte boundary.
    std::size_t lineBytes(const KeptLine& l) const {
        std::size_t bits = 0;
        for (const auto sym : lineSymbols(l)) {
            const std::size_t n = code_.codes[sym].size();
            bits += n ? n : 24;  // a symbol the code lacks yet
        }
        return (bits + 7) / 8;
    }

    // The new plan is built aside because split sizes links by the card numbers of the old one.
    // The index has to be renewed before the keyword cards are chosen, since that asks for card
    // numbers.
    void plan() {
        std::vector<CardPlan> next;
        for (std::size_t i = 0; i < text_.nodes.size(); ++i) split(i, next);
        plans_ = std::move(next);
        indexCards();
        addKeywordCards();
    }

    void indexCards() {
        // Going backwards, the last write for a node is its lowest card. split gives each node at
        // least one card, so no old entry remains.
        for (std::size_t c = plans_.size(); c-- > 0;) firstCard_[plans_[c].node] = c;
    }

    void split(std::size_t node, std::vector<CardPlan>& out) const {
        const LaidNode& n = text_.nodes[node];
        std::size_t headBytes = 0, headLinks = 0;
        for (const auto& l : n.head) {
            headBytes += lineBytes(l);
            headLinks += l.links;
        }
        const std::size_t fixed =
            kCardHeadFixed + n.title.size() + 8 + headBytes + kSlack + margins_[node];
        const std::size_t room = fixed < kCardDataMax ? kCardDataMax - fixed : 0;
        const std::size_t roomLines = kLinesMax - std::min(kLinesMax - 2, n.head.size() + 1);
        const std::size_t roomLinks = kLinksMax - std::min(kLinksMax, headLinks);
        const std::size_t begin = out.size();
        std::size_t first = 0;
        do {
            std::size_t bytes = 0, links = 0, i = first, blankAt = 0;
            bool blankLate = false;
            for (; i < n.body.size(); ++i) {
                const auto& l = n.body[i];
                const std::size_t b = lineBytes(l);
                if (i > first &&
                    (bytes + b > room || i - first + 1 > roomLines || links + l.links > roomLinks))
                    break;
                if (l.blank && i > first) {
                    blankAt = i;
                    // In the later part of the card by whichever limit is nearer.
                    blankLate = bytes * 5 >= room * 3 || (i - first) * 5 >= roomLines * 3 ||
                                links * 5 >= roomLinks * 3;
                }
                bytes += b;
                links += l.links;
            }
            // A card ends at a paragraph break when one lies in its later part.
            if (i < n.body.size() && blankAt > first && blankLate) i = blankAt;
            out.push_back({node, first, i, 0, 0});
            first = i;
            if (first < n.body.size() && n.body[first].blank) ++first;
        } while (first < n.body.size());
        for (std::size_t c = begin; c < out.size(); ++c) {
            out[c].part = c - begin + 1;
            out[c].parts = out.size() - begin;
        }
    }

    // Cards listing the places of a keyword that names more than one card.
    void addKeywordCards() {
        // Places on the same card count once: cards 7, 3, 7 make two and earn a list, 7, 7 do not.
        // These cards come after all node cards, so adding them moves no node's number.
        keywordCards_.clear();
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            std::vector<std::size_t> cards;
            for (const auto& p : groups_[g].places) cards.push_back(cardOfPlace(p));
            std::sort(cards.begin(), cards.end());
            if (std::unique(cards.begin(), cards.end()) - cards.begin() > 1)
                keywordCards_.push_back(g);
        }
    }

    LaidLine plainLine(const std::string& t) const {
        LaidLine l;
        if (!t.empty()) {
            l.spans.push_back({LaidSpan::Kind::text, t, {}, {}, 0});
            l.blank = false;
        }
        return l;
    }

    // "(part 2 of 3)" on the cards of a node that takes several, after the last
    // head line, or on a line of its own when that line has no room for it (the
    // split keeps room for one more head line).
    static std::string partMark(const CardPlan& p) {
        if (p.parts <= 1) return {};
        return "(part " + std::to_string(p.part) + " of " + std::to_string(p.parts) + ")";
    }

    bool markOnItsLine(const CardPlan& p, const std::string& mark) const {
        const auto& head = text_.nodes[p.node].head;
        const auto width = static_cast<std::size_t>(cardTextWidthMax());
        const std::size_t used = head.empty() ? width : head.back().columns;
        const std::size_t room = used + 2 < width ? width - used - 2 : 0;
        return !mark.empty() && mark.size() > room;
    }

    std::size_t headLines(const CardPlan& p) const {
        return text_.nodes[p.node].head.size() + (markOnItsLine(p, partMark(p)) ? 1 : 0);
    }

    void appendHead(Symbols& out, const CardPlan& p, std::size_t& links) const {
        const auto& head = text_.nodes[p.node].head;
        const std::string mark = partMark(p);
        const bool ownLine = markOnItsLine(p, mark);
        for (const auto& l : head) {
            text_.appendLine(out, l, cardOf_);
            links += l.links;
        }
        if (ownLine) {
            appendLineSymbols(out, plainLine(mark), cardOf_);
        } else if (!mark.empty()) {
            out.pop_back();  // the last head line's end, after the mark
            appendLineSymbols(out, plainLine("  " + mark), cardOf_);
        }
    }

    CardDraft nodeCard(const CardPlan& p, std::size_t& links) const {
        const LaidNode& n = text_.nodes[p.node];
        CardDraft card;
        card.title = p.part == 1 ? n.title : n.title + " (" + std::to_string(p.part) + ")";
        card.title.resize(std::min(card.title.size(), format::kKeywordMax));
        std::size_t last = p.last;
        while (last > p.first && n.body[last - 1].blank) --last;  // trailing blank lines
        appendHead(card.text, p, links);
        for (std::size_t i = p.first; i < last; ++i) {
            text_.appendLine(card.text, n.body[i], cardOf_);
            links += n.body[i].links;
        }
        return card;
    }

    CardDraft keywordCard(const KeywordGroup& g, std::size_t& links) const {
        CardDraft card;
        card.title = g.word;
        appendLineSymbols(card.text, plainLine(g.word + " is found in:"), cardOf_);
        appendLineSymbols(card.text, plainLine(""), cardOf_);
        std::vector<std::size_t> seen;
        for (std::size_t i = 0; i < g.places.size(); ++i) {
            const std::size_t c = cardOfPlace(g.places[i]);
            if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            seen.push_back(c);
            LaidLine l = plainLine("  ");
            l.spans.push_back({LaidSpan::Kind::place, g.labels[i], g.places[i], {}, 0});
            l.links = 1;
            appendLineSymbols(card.text, l, cardOf_);
            ++links;
            if (seen.size() >= kKeywordPlacesMax) break;
        }
        return card;
    }

    std::size_t cardCount() const { return plans_.size() + keywordCards_.size(); }

    // Card n of the file: a node's part, or after them a keyword's list.
    CardDraft makeCard(std::size_t n, std::size_t& links) const {
        CardDraft card = n < plans_.size()
                             ? nodeCard(plans_[n], links)
                             : keywordCard(groups_[keywordCards_[n - plans_.size()]], links);
        // A card's text ends with its last line, as lvtool build writes it.
        if (!card.text.empty() && card.text.back() == format::kSymLineEnd) card.text.pop_back();
        return card;
    }

    // The file but its cards, which are made as they are compiled.
    CardFileDraft fileHead() const {
        CardFileDraft file;
        file.title = plainTitle();
        // Imported documentation fills the terminal it is read on.
        file.fillsScreen = true;
        std::size_t nextKeywordCard = plans_.size();
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            const bool listed =
                std::find(keywordCards_.begin(), keywordCards_.end(), g) != keywordCards_.end();
            const Place& at = groups_[g].places.front();
            if (listed) {
                file.keywords.push_back(
                    {groups_[g].word, static_cast<std::uint16_t>(nextKeywordCard++), 0});
            } else {
                file.keywords.push_back({groups_[g].word,
                                         static_cast<std::uint16_t>(cardOfPlace(at)),
                                         cardLineOfPlace(at)});
            }
        }
        return file;
    }

    std::string plainTitle() const {
        // The title is converted again in each round, so counting its characters into the
        // statistics would count them once a round.
        CharCounts ignored;
        std::string t = plainCp437(doc_.title, ignored);
        t.resize(std::min(t.size(), format::kKeywordMax));
        return t;
    }

    // Compiles the plan, a card at a time; false (with more room kept on the
    // cards that overflowed, and the new code's counts) when a card is too big.
    bool fits() {
        if (cardCount() > format::kMaxCards) {
            throw LayoutError("the manual needs " + std::to_string(cardCount()) +
                              " cards; a card file holds at most 4096");
        }
        links_ = 0;
        file_ = fileHead();
        bool ok = true;
        CardDraft made;
        std::size_t madeLinks = 0;
        SymbolCounts counts{};
        compiled_ = compileCardFileFrom(
            file_, cardCount(),
            [&](std::size_t n) -> const CardDraft& {
                madeLinks = 0;
                made = makeCard(n, madeLinks);
                return made;
            },
            [&](std::size_t n, const CardDraft& card, const EncodedText& text) {
                links_ += madeLinks;
                if (cardTexts_ == CardTexts::kept) file_.cards.push_back(card);
                const std::size_t bytes = kCardHeadFixed + card.title.size() + text.bytes.size();
                if (bytes <= kCardDataMax) return;
                if (n >= plans_.size())
                    throw LayoutError("the card of keyword '" + card.title + "' is too big");
                ok = false;
                const CardPlan& p = plans_[n];
                if (p.last - p.first <= 1)
                    throw LayoutError("a line of '" + card.title + "' is too long for a card");
                margins_[p.node] += bytes - kCardDataMax + 32;
            },
            &counts);
        if (!ok) counts_ = counts;
        return ok;
    }

    LaidOutFile finish() {
        LaidOutFile out;
        out.stats.nodes = doc_.nodes.size();
        out.stats.cards = cardCount();
        out.stats.links = links_;
        out.stats.keywords = file_.keywords.size();
        indexStats(out.stats);
        out.stats.unresolved = doc_.unresolved + text_.unresolved;
        out.stats.chars = text_.chars;
        out.file = std::move(file_);
        out.layout = std::move(compiled_.layout);
        return out;
    }

    // Distinct index terms as the viewer compares them, and how many of them are
    // keywords of the file.
    void indexStats(ImportStats& stats) const {
        std::set<std::string> keywords, terms;
        for (const auto& k : file_.keywords) keywords.insert(upperAscii(k.word));
        CharCounts ignored;
        for (const auto& t : doc_.indexTerms) terms.insert(upperAscii(keywordText(t, ignored)));
        stats.indexTerms = terms.size();
        for (const auto& t : terms) stats.indexKeywords += keywords.count(t);
    }

    Document doc_;  // its nodes' lines are in text_
    CardTexts cardTexts_;
    LaidText text_;
    std::vector<KeywordGroup> groups_;
    std::vector<std::size_t> margins_;   // extra room kept free on each node's cards
    std::vector<CardPlan> plans_;
    std::vector<std::size_t> firstCard_;
    std::vector<std::size_t> keywordCards_;  // groups that get a card of their own
    const CardOfPlace cardOf_;
    mutable Symbols scratch_;  // lineSymbols'
    SymbolCounts counts_{};
    PrefixCode code_;
    CardFileDraft file_;
    CompiledCardFile compiled_;
    std::size_t links_ = 0;
};

}  // namespace

ImportStats& ImportStats::operator+=(const ImportStats& o) {
    nodes += o.nodes;
    cards += o.cards;
    links += o.links;
    keywords += o.keywords;
    indexTerms += o.indexTerms;
    indexKeywords += o.indexKeywords;
    unresolved += o.unresolved;
    chars += o.chars;
    return *this;
}

std::string describe(const ImportStats& s) {
    return std::to_string(s.nodes) + " nodes, " + std::to_string(s.cards) + " cards, " +
           std::to_string(s.links) + " links, " + std::to_string(s.keywords) + " keywords, " +
           std::to_string(s.unresolved) + " unresolved references, " +
           std::to_string(s.chars.replaced) + " characters replaced, " +
           std::to_string(s.chars.lost) + " lost, " + std::to_string(s.chars.movedLines) +
           (s.chars.movedLines == 1 ? " line" : " lines") + " with columns moved" +
           (s.indexTerms == 0 ? std::string()
                              : "; index entries: " + std::to_string(s.indexKeywords) + " of " +
                                    std::to_string(s.indexTerms));
}

LaidOutFile layOut(Document doc, CardTexts cardTexts) {
    if (doc.nodes.empty()) throw LayoutError("nothing to import: no node");
    return Layout(std::move(doc), cardTexts).run();
}

}  // namespace lv::import
