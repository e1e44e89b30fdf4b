/*
 * Turns the source text into a ParsedSource in two passes over its lines. The first gives each
 * @card line a number, so that links can be resolved as they are read; the second sends each line
 * to a directive handler, to the bar reader or to the current card's text. Text lines gather in
 * cardLines_ until the next @card or the end of the source, when finishCard joins them into the
 * card's draft. Problems go to the Diagnostics and reading carries on until that is full, so a
 * result comes back even after errors. The checks that need the whole source come last.
 */
#include "tools/source/SourceParser.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "base/Cp437.h"
#include "cardfile/Format.h"
#include "tools/common/CardLimits.h"
#include "tools/common/TextLines.h"
#include "tools/common/Utf8.h"
#include "tools/source/internal/SourceChars.h"
#include "tools/source/internal/SourceChecks.h"
#include "tools/source/internal/TextLine.h"

namespace lv::tool {
namespace {

// The highest default link, so that the value fits the uint8_t it is stored in.
constexpr int kByteMax = 255;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.';
}

// A directive line split into its name and its arguments.
struct Directive {
    std::string_view name;
    std::string_view args;  // trailing blanks removed
    SourcePos at;           // the '@'
    SourcePos argsAt;
};

// Expects a line that begins with '@'. For "@title  Hi" the name is "title", the arguments are
// "Hi" and argsAt is column 9; without arguments argsAt stands just past the end of the line.
Directive splitDirective(std::string_view line, int lineNo) {
    Directive d;
    d.at = {lineNo, 1};
    std::size_t i = 1;
    while (i < line.size() && !isBlank(line[i])) ++i;
    d.name = line.substr(1, i - 1);
    while (i < line.size() && isBlank(line[i])) ++i;
    d.args = trimTrailingBlanks(line.substr(i));
    // Columns count characters; the name and the blanks are ASCII or counted as one each.
    int column = 1;
    for (std::size_t k = 0; k < i; ++k) {
        // UTF-8 continuation bytes have the form 10xxxxxx and add no column, so a character of
        // several bytes counts once.
        if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) ++column;
    }
    d.argsAt = {lineNo, column};
    return d;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads one source and is used once, because run() moves the result out. It keeps views into the
// text and the default title, so both must outlive it.
class Parser {
public:
    Parser(std::string_view text, std::string_view defaultTitle, Diagnostics& diag)
        : lines_(splitLines(text)), defaultTitle_(defaultTitle), diag_(diag) {}

    ParsedSource run() {
        if (!lines_.empty() && lines_[0].starts_with(kByteOrderMark)) {
            // Some editors write one; said plainly rather than as an odd first character.
            diag_.error({1, 1},
                        "the source begins with a UTF-8 byte order mark; save it without one");
            lines_[0].remove_prefix(kByteOrderMark.size());
        }
        // Must come before the loop, since links look up numbers_ while their line is being read.
        collectNames();
        for (std::size_t i = 0; i < lines_.size() && !diag_.full(); ++i) {
            line(lines_[i], static_cast<int>(i) + 1);
        }
        if (awaitBar_) diag_.error(out_.barAt, "@bar wants the button bar on the next line");
        // No @card follows the last card, so it is finished here, before the checks read the
        // draft.
        finishCard();
        if (!titleGiven_) out_.fileDraft.title = titleFromFileName();
        if (out_.cards.empty() && !diag_.failed()) {
            diag_.error({static_cast<int>(lines_.size()) + 1, 1},
                        "no cards: a card begins with @card NAME");
        }
        sourceCheckWhole(out_, diag_);
        return std::move(out_);
    }

private:
    // Card names first, so that links may name cards further down.
    void collectNames() {
        int number = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const auto l = lines_[i];
            if (l.substr(0, 5) != "@card" || (l.size() > 5 && !isBlank(l[5]))) continue;
            const int lineNo = static_cast<int>(i) + 1;
            // Counted for every @card line, even one whose name is bad or repeated, because card()
            // adds an entry for each of them. Skipping one here would make later links point one
            // card too low.
            const int thisCard = number++;
            const auto d = splitDirective(l, lineNo);
            std::size_t n = 0;
            while (n < d.args.size() && !isBlank(d.args[n])) ++n;
            const auto name = d.args.substr(0, n);
            if (name.empty()) {
                diag_.error(d.argsAt, "@card wants a card name");
                continue;
            }
            bool valid = true;
            for (std::size_t k = 0; k < name.size() && valid; ++k) {
                if (!isNameChar(name[k])) {
                    // The bytes before k are ASCII name characters, so the byte offset is also the
                    // column offset.
                    diag_.error({lineNo, d.argsAt.column + static_cast<int>(k)},
                                "a card name holds letters, digits, '_', '-' and '.' only");
                    valid = false;
                }
            }
            if (!valid) continue;
            // A repeated name stays with the first card that used it, and links to that name go
            // there.
            const auto [it, added] = numbers_.emplace(std::string(name), thisCard);
            if (!added) {
                diag_.error(d.argsAt, "card name '" + std::string(name) +
                                          "' is already used on line " +
                                          std::to_string(nameLines_[it->first]));
            }
            nameLines_.emplace(std::string(name), lineNo);
        }
    }

    void line(std::string_view l, int lineNo) {
        // Tested first: the line after @bar belongs to the bar whatever it begins with, so even an
        // @# comment there reaches barLine and is refused.
        if (awaitBar_) return barLine(l, lineNo);
        // One '@' is dropped and the other stays as text, which therefore starts at column 2. This
        // test has to stand before the one for directives.
        if (l.substr(0, 2) == "@@") return textLine(l.substr(1), lineNo, 2);
        // A comment adds no text line, so it shifts neither the card's rows nor the row a keyword
        // lands on.
        if (l.substr(0, 2) == "@#") return;
        if (!l.empty() && l[0] == '@') return directive(splitDirective(l, lineNo));
        textLine(l, lineNo, 1);
    }

    void directive(const Directive& d) {
        const bool inCard = !out_.cards.empty();
        if (d.name == "card") return card(d);
        if (d.name == "keywords" || d.name == "default") {
            if (!inCard)
                return diag_.error(
                    d.at, "@" + std::string(d.name) + " belongs to a card: write it after @card");
            // Among the card's text, keywords land on the line that follows them.
            if (d.name == "keywords") return keywords(d);
            // A blank line counts as text here too, since textLine adds it to cardLines_; @default
            // has to come before it.
            if (!cardLines_.empty()) {
                return diag_.error(d.at,
                                   "@" + std::string(d.name) +
                                       " belongs directly after @card, before the card's text");
            }
            return defaultLink(d);
        }
        if (d.name == "title" || d.name == "size" || d.name == "fallback" || d.name == "bar" ||
            d.name == "fill") {
            if (inCard) {
                return diag_.error(d.at,
                                   "@" + std::string(d.name) +
                                       " is a file directive: it belongs before the first @card");
            }
            // operator[] creates a missing entry as 0, which is no source line, so 0 reads as not
            // given yet.
            auto& first = fileDirectives_[std::string(d.name)];
            if (first != 0) {
                return diag_.error(d.at, "@" + std::string(d.name) + " is already given on line " +
                                             std::to_string(first));
            }
            first = d.at.line;
            if (d.name == "title") return title(d);
            if (d.name == "size") return size(d);
            if (d.name == "fallback") {
                int n = 0;
                if (number(d, 0, kFallbackLinkMax, "the fallback link", n)) {
                    out_.fileDraft.fallbackLink = static_cast<std::int16_t>(n);
                }
                return;
            }
            if (d.name == "fill") {
                if (!d.args.empty()) diag_.error(d.argsAt, "@fill takes nothing");
                out_.fileDraft.fillsScreen = true;
                return;
            }
            if (!d.args.empty())
                diag_.error(d.argsAt, "@bar takes nothing: the bar is the next line");
            // Set even after a complaint about arguments, so that the next line is still taken as
            // the bar and not reported as text before the first card.
            awaitBar_ = true;
            out_.barAt = d.at;
            return;
        }
        diag_.error(d.at,
                    "unknown directive '@" + std::string(d.name) +
                        "': @title, @size, @fallback, @fill, @bar, @card, @keywords, @default "
                        "(@@ begins a text line with @, @# a comment)");
    }

    // The number must fill the arguments: "12" is read, "12a" stops at the 'a', and "+5" or
    // nothing at all is no number for from_chars. A value out of range is already in out when this
    // returns false, so callers use out only after true.
    bool number(const Directive& d, int min, int max, const char* what, int& out) {
        const auto [end, ec] = std::from_chars(d.args.data(), d.args.data() + d.args.size(), out);
        if (ec != std::errc{} || end != d.args.data() + d.args.size() || out < min || out > max) {
            diag_.error(d.argsAt, std::string(what) + " is a number from " + std::to_string(min) +
                                      " to " + std::to_string(max));
            return false;
        }
        return true;
    }

    void title(const Directive& d) {
        // Set before the title is checked, so that a refused title is not replaced by one from the
        // file name.
        titleGiven_ = true;
        std::string t;
        if (!readPlainText(d.args, d.argsAt, "a title", diag_, t)) return;
        if (t.size() > format::kKeywordMax) {
            return diag_.error(d.argsAt, "the title is at most 79 characters; this one has " +
                                             std::to_string(t.size()));
        }
        out_.fileDraft.title = t;
    }

    // Takes "60x18", "60 X 18" and the like: blanks may stand around the x, and nothing may follow
    // the height. A failed step clears ok and the later steps are skipped, so one message covers
    // them all.
    void size(const Directive& d) {
        out_.sizeAt = d.at;
        const char* p = d.args.data();
        const char* end = p + d.args.size();
        int w = 0;
        int h = 0;
        auto r = std::from_chars(p, end, w);
        bool ok = r.ec == std::errc{};
        p = r.ptr;
        while (ok && p < end && isBlank(*p)) ++p;
        ok = ok && p < end && (*p == 'x' || *p == 'X');
        if (ok) ++p;
        while (ok && p < end && isBlank(*p)) ++p;
        if (ok) {
            r = std::from_chars(p, end, h);
            ok = r.ec == std::errc{} && r.ptr == end;
        }
        if (!ok) return diag_.error(d.argsAt, "@size wants WIDTH x HEIGHT, such as 60 x 18");
        // Clamped before narrowing, because 65596 would wrap to 60 in 16 bits and pass as a good
        // width. As 999 it stays too large for checkSize to accept, and a negative number stays
        // negative.
        out_.fileDraft.textWidth = static_cast<std::int16_t>(std::clamp(w, -1, 999));
        out_.fileDraft.textHeight = static_cast<std::int16_t>(std::clamp(h, -1, 999));
    }

    void card(const Directive& d) {
        // Comes first because finishCard works on the last card in the lists, which is still the
        // previous one at this point.
        finishCard();
        // Testing for equality reports this once: the 4097th card finds 4096 entries, and later
        // cards find more.
        if (out_.cards.size() == format::kMaxCards) {
            diag_.error(d.at, "too many cards: a card file holds at most 4096");
        }
        SourceCard sc;
        sc.at = d.at;
        std::size_t n = 0;
        while (n < d.args.size() && !isBlank(d.args[n])) ++n;
        sc.name = std::string(d.args.substr(0, n));
        std::size_t t = n;
        while (t < d.args.size() && isBlank(d.args[t])) ++t;
        CardDraft fileDraft;
        if (t == d.args.size()) {
            fileDraft.title = sc.name;
        } else {
            const SourcePos titleAt{d.at.line, d.argsAt.column + static_cast<int>(t)};
            if (readPlainText(d.args.substr(t), titleAt, "a title", diag_, fileDraft.title) &&
                fileDraft.title.size() > format::kKeywordMax) {
                diag_.error(titleAt, "a card title is at most 79 characters; this one has " +
                                         std::to_string(fileDraft.title.size()));
            }
        }
        // Cut after the error, so that the draft never holds a title over the limit.
        if (fileDraft.title.size() > format::kKeywordMax)
            fileDraft.title.resize(format::kKeywordMax);
        // Both lists grow together, since the checks use one card number as the index into either.
        out_.cards.push_back(std::move(sc));
        out_.fileDraft.cards.push_back(std::move(fileDraft));
    }

    // Splits at ',' and strips unescaped blanks from both ends of a word but not from its middle:
    // "red, dark blue" gives "red" and "dark blue".
    void keywords(const Directive& d) {
        SourceChars chars(d.args, d.at.line, d.argsAt.column, diag_);
        std::vector<SourceChar> word;
        const auto finish = [&](SourcePos endAt) {
            while (!word.empty() && !word.back().escaped && word.back().ch == ' ') word.pop_back();
            std::size_t first = 0;
            while (first < word.size() && !word[first].escaped && word[first].ch == ' ') ++first;
            // Also reached by @keywords without arguments and by a comma at the end, since finish
            // runs once more after the loop.
            if (first == word.size()) {
                diag_.error(endAt, "empty keyword: keywords are separated by ','");
            } else {
                keyword(word, first);
            }
            word.clear();
        };
        SourcePos wordAt = chars.pos();
        while (!chars.atEnd()) {
            const char32_t c = chars.peek();
            if (c == ',') {
                finish(wordAt);
                chars.skip();
                wordAt = chars.pos();
            } else if (c == '\t') {
                // A tab becomes an unescaped blank, so finish strips it like one.
                word.push_back({' ', ' ', false, chars.pos()});
                chars.skip();
            } else {
                word.push_back(chars.next());
            }
        }
        finish(wordAt);
    }

    void keyword(const std::vector<SourceChar>& word, std::size_t first) {
        std::string bytes;
        for (std::size_t i = first; i < word.size(); ++i) {
            if (word[i].byte == 0)
                return diag_.error(word[i].at, "code 0 cannot be part of a keyword");
            if (word[i].byte < 0) return;  // reported already
            bytes += static_cast<char>(word[i].byte);
        }
        const SourcePos at = word[first].at;
        if (bytes.size() > format::kKeywordMax) {
            return diag_.error(at, "a keyword is at most 79 characters; this one has " +
                                       std::to_string(bytes.size()));
        }
        // The keyword gets the card being read and the row the next text line will have: after 3
        // lines that is row 3, counted from 0. finishCard checks later that the row exists. The
        // cap keeps a huge count from wrapping to a small row.
        out_.fileDraft.keywords.push_back(
            {bytes, static_cast<std::uint16_t>(out_.cards.size() - 1),
             static_cast<std::uint16_t>(std::min<std::size_t>(cardLines_.size(), 0xFFFF))});
        out_.keywordAt.push_back(at);
    }

    void defaultLink(const Directive& d) {
        auto& card = out_.cards.back();
        if (card.defaultAt.line != 0) {
            return diag_.error(d.at, "@default is already given on line " +
                                         std::to_string(card.defaultAt.line));
        }
        int n = 0;
        // defaultAt is set only once the number is good, so a second @default after a bad one is
        // read and not called a repeat.
        if (!number(d, 0, kByteMax, "the default link", n)) return;
        card.defaultAt = d.at;
        out_.fileDraft.cards.back().defaultLink = static_cast<std::uint8_t>(n);
    }

    void barLine(std::string_view l, int lineNo) {
        // Cleared before anything can fail, so that a bad bar line does not turn the next line
        // into a bar as well.
        awaitBar_ = false;
        int column = 1;
        if (l.substr(0, 2) == "@@") {
            l.remove_prefix(1);
            column = 2;
        } else if (!l.empty() && l[0] == '@') {
            return diag_.error({lineNo, 1}, "the line after @bar is the button bar; write @@ "
                                            "for a bar that begins with @");
        }
        TextLineContext ctx{diag_, numbers_, true, 0, 0};
        TextLine bar;
        textLineParse(trimTrailingBlanks(l), lineNo, column, ctx, bar);
        out_.fileDraft.hasBar = true;
        out_.fileDraft.barText = std::move(bar.symbols);
        out_.fileDraft.hotKeys = std::move(bar.hotKeys);
        out_.barLinks = std::move(bar.links);
    }

    void textLine(std::string_view l, int lineNo, int column) {
        l = trimTrailingBlanks(l);
        if (out_.cards.empty()) {
            // Blank lines before the first card are let through, so they can space out the file
            // directives.
            if (!l.empty() || column != 1) {
                diag_.error({lineNo, 1},
                            "text before the first card: a card begins with @card NAME");
            }
            return;
        }
        auto& card = out_.cards.back();
        const int bar = static_cast<int>(out_.barLinks.size());
        // The bar's links count against the limit of each card: with 4 on the bar and 10 read so
        // far on this card, 14 come before this line.
        TextLineContext ctx{diag_, numbers_, false, bar + static_cast<int>(card.links.size()), bar};
        TextLine text;
        textLineParse(l, lineNo, column, ctx, text);
        card.links.insert(card.links.end(), text.links.begin(), text.links.end());
        // Grows in step with cardLines_, so that finishCard can drop trailing blank lines from
        // both.
        card.lineNumbers.push_back(lineNo);
        cardLines_.push_back(std::move(text.symbols));
    }

    // Trailing blank lines dropped, the lines joined by line ends.
    void finishCard() {
        if (out_.cards.empty()) return;
        auto& card = out_.cards.back();
        while (!cardLines_.empty() && cardLines_.back().empty()) {
            cardLines_.pop_back();
            card.lineNumbers.pop_back();
        }
        // The index kLinesMax is the first line beyond the limit, and the message points there.
        if (cardLines_.size() > format::kLinesMax) {
            diag_.error({card.lineNumbers[format::kLinesMax], 1},
                        "too many lines: a card holds at most 256 (card '" + card.name + "')");
        }
        auto& keywords = out_.fileDraft.keywords;
        for (std::size_t k = cardKeywords_; k < keywords.size(); ++k) {
            // Row 0 is accepted even on a card without text. A later row must have survived the
            // trimming above: with 3 lines left, a keyword on row 3 is reported.
            if (keywords[k].line == 0 || keywords[k].line < cardLines_.size()) continue;
            diag_.error(out_.keywordAt[k],
                        "keyword '" + keywords[k].word +
                            "' lands on the line after it, and no text line follows");
        }
        cardKeywords_ = keywords.size();
        Symbols& text = out_.fileDraft.cards.back().text;
        for (std::size_t i = 0; i < cardLines_.size(); ++i) {
            // Line ends go between lines only, so 3 lines get 2 of them.
            if (i > 0) text.push_back(format::kSymLineEnd);
            text.insert(text.end(), cardLines_[i].begin(), cardLines_[i].end());
        }
        // Has to be empty for the next card, whose @default test and keyword rows go by its size.
        cardLines_.clear();
    }

    std::string titleFromFileName() const {
        std::string t;
        for (std::size_t i = 0; i < defaultTitle_.size() && t.size() < format::kKeywordMax;) {
            const auto c = utf8Decode(defaultTitle_, i);
            const int b = c.length ? unicodeToCp437Exact(c.ch) : -1;
            // A character without a CP437 code, code 0 and a broken byte each become '?'. A broken
            // byte has length 0, so the step below is forced to 1 to keep the loop moving.
            t += b > 0 ? static_cast<char>(b) : '?';
            i += c.length ? c.length : 1;
        }
        return t;
    }

    std::vector<std::string_view> lines_;
    std::size_t cardKeywords_ = 0;  // the first keyword of the card being read
    std::string_view defaultTitle_;
    Diagnostics& diag_;
    ParsedSource out_;
    std::map<std::string, int, std::less<>> numbers_;
    std::map<std::string, int> nameLines_;  // name -> line of its @card
    std::map<std::string, int> fileDirectives_;
    std::vector<Symbols> cardLines_;
    bool titleGiven_ = false;
    bool awaitBar_ = false;
};

}  // namespace

ParsedSource parseSource(std::string_view text, std::string_view defaultTitle, Diagnostics& diag) {
    return Parser(text, defaultTitle, diag).run();
}

// "disk_2" passes; "read-me" does not, though it would do as a card name. An empty keyword is no
// word.
bool isScreenWord(std::string_view keyword) {
    for (char c : keyword) {
        if (!isNameChar(c) || c == '-' || c == '.') return false;
    }
    return !keyword.empty();
}

}  // namespace lv::tool
