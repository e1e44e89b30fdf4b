#include "tools/inspect/Decompile.h"

#include <unistd.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "base/LinkCommand.h"
#include "cardfile/CardWindow.h"
#include "tools/common/FileIo.h"
#include "tools/common/HotKeys.h"
#include "tools/common/MessageText.h"
#include "tools/common/Targets.h"
#include "tools/inspect/internal/TextRender.h"
#include "tools/source/Build.h"
#include "tools/source/SourceParser.h"

namespace lv::tool {
namespace {

// Only ASCII letters, digits, '_', '-' and '.' pass. A blank must not, because in an @card line it
// parts the name from the title.
bool validName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Plain text of a directive argument: '\' and the given characters escaped,
// and blanks at either end written "\ " so they survive the trimming.
std::string argument(const std::string& cp437, const char* special = "") {
    std::string s = renderPlain(cp437, special);
    if (!s.empty() && s.front() == ' ') s.insert(s.begin(), '\\');
    if (s.size() > 1 && s.back() == ' ') s.insert(s.end() - 1, '\\');
    return s;
}

// Where the source goes, a card at a time.
using SourcePut = std::function<void(std::string_view)>;

// Good for one run: run moves the notes out at its end. Source lines gather in part_, and whatever
// finds something the source cannot say adds to out_.notes on the way.
class Writer {
public:
    // spent, when given, is the same scan: each card's record and text are let
    // go of once its source is written.
    Writer(const CardFileScan& s, CardFileScan* spent)
        : s_(s), spent_(spent), names_(inventCardNames(s)) {}

    // The source is given to put; the notes are the result's.
    DecompiledSource run(const SourcePut& put) {
        fileDirectives();
        for (std::size_t i = 0; i < s_.cards.size(); ++i) {
            // Hands over what came before this card: the file directives on the first pass, the
            // previous card after that. The put after the loop gives the last card, or the
            // directives alone when there are no cards.
            put(std::exchange(part_, {}));
            card(i);
            // Cards still to come need nothing of this one but its name, which names_ holds. The
            // keywords lie in the scan itself and stay, as card() searches them for each card.
            if (spent_) {
                CardScan& c = spent_->cards[i];
                c.record = RecordScan{};
                c.text = DecodedText{};
            }
        }
        put(std::exchange(part_, {}));
        return std::move(out_);
    }

private:
    void note(std::string what) { out_.notes.push_back(std::move(what)); }
    void line(const std::string& l) {
        part_ += l;
        part_ += '\n';
    }

    void fileDirectives() {
        const auto& c = s_.card;
        line("@title " + argument(c.title));
        line("@size " + std::to_string(c.textWidth) + " x " + std::to_string(c.textHeight));
        // The source gives only the text area; the outer size has no directive, so one that does
        // not follow from the text area and the bar's rows can only be noted.
        if (c.outerWidth != cardOuterWidth(c.textWidth) ||
            c.outerHeight != cardOuterHeight(c.textHeight, cardBarRows(s_.bar.bytes.size()))) {
            note("the outer window size " + std::to_string(c.outerWidth) + " x " +
                 std::to_string(c.outerHeight) + " is not the text area with frame and bar");
        }
        if (c.fallbackLink != 0) line("@fallback " + std::to_string(c.fallbackLink));
        if (cardFileFills(c.reserved)) line("@fill");
        if (s_.bar.bytes.empty()) return;
        line("@bar");
        const TextMarkup m = textMarkup(s_.barText.symbols);
        if (m.lines.size() > 1) note("the button bar has more than one line");
        markupNotes("the button bar", m, s_.barText);
        // Only the first line of the bar is written. A bar whose text has no lines still gets a
        // line after @bar, made from no pieces.
        const std::vector<TextPiece> pieces =
            m.lines.empty() ? std::vector<TextPiece>{} : m.lines[0];
        std::size_t links = 0;
        // The last callback does two jobs: it gives the hot key to write at link n and leaves the
        // link count in links. The comparison with hotKeys.size() must therefore follow this call.
        // With 4 hot keys and 5 links, the fifth link gets no braces and the difference is noted.
        const std::string text = renderLine(
            pieces, [&](const TextPiece& l) { return target(l); }, true, [&](std::size_t n) {
                links = n + 1;
                return n < s_.hotKeys.size() && s_.hotKeys[n] != 0
                           ? "{" + hotKeyName(s_.hotKeys[n]) + "}"
                           : std::string();
            });
        if (s_.hotKeys.size() != links) {
            note("the button bar has " + std::to_string(s_.hotKeys.size()) + " hot keys for " +
                 std::to_string(links) + " links; a source gives one a link");
        }
        line(text);
    }

    // Gives a link's target as the source writes it: #name for a card, =text for another file,
    // !name or !number for a command. It adds notes as it goes, so calling it twice for one link
    // would note things twice. Targets count from 0: with 10 cards, target 2 takes the third name,
    // while target 12 has none and becomes #card-13. A link to another file without hidden text
    // falls through to the command form.
    std::string target(const TextPiece& l) {
        if (l.hiddenEnd != 0x80) note("a link's hidden text ends with a symbol other than 80h");
        if (l.target != cmdOtherFile && !l.hidden.empty()) {
            note("a link to " + std::to_string(l.target) + " carries hidden text " +
                 renderQuoted(l.hidden, '\''));
        }
        if (l.target >= 0) {
            if (static_cast<std::size_t>(l.target) < names_.size())
                return "#" + names_[static_cast<std::size_t>(l.target)];
            note("a link leads to card number " + std::to_string(l.target + 1) +
                 ", beyond the file's cards");
            return "#card-" + std::to_string(l.target + 1);
        }
        if (l.target == cmdOtherFile && !l.hidden.empty()) return "=" + escapeTarget(l.hidden);
        if (const auto name = commandName(l.target)) return "!" + *name;
        return "!" + std::to_string(l.target);
    }

    void markupNotes(const std::string& where, const TextMarkup& m, const DecodedText& d) {
        if (m.strayLinkEnds) note(where + " has link ends outside links");
        if (m.linksAcrossLines) note(where + " has links that run over a line end");
        if (m.unclosedLinks) note(where + " has links without a link end");
        if (m.cutInLink) note(where + " ends inside a link's target or hidden text");
        if (m.endsWithLineEnd) note(where + " ends with a line end");
        if (!m.lines.empty() && m.lines.back().empty()) note(where + " ends with an empty line");
        if (d.stoppedEarly) note(where + " does not decode to its end");
    }

    void card(std::size_t i) {
        const auto& c = s_.cards[i];
        const std::string& name = names_[i];
        // The card keeps its heading although nothing of it can be read: links lead to cards by
        // position, and leaving it out would shift the cards after it.
        if (!c.headerOk) {
            note(cardName(i) + " cannot be read; it is written empty");
            line("@card " + name);
            return;
        }
        if (c.title == name) {
            line("@card " + name);
        } else {
            if (c.title.empty()) note(cardName(i) + " has an empty title");
            line("@card " + name + " " + argument(c.title));
        }
        // Keywords of the first line are written here, not in the loop below, so that they come
        // out even when the text has no lines.
        keywordsAt(i, 0);
        if (c.defaultLink != 0) line("@default " + std::to_string(c.defaultLink));
        const TextMarkup m = textMarkup(c.text.symbols);
        markupNotes(cardName(i), m, c.text);
        // The source does not state a card's size, so a stored size that its text does not bear
        // out is noted.
        const TextMeasure t = textMeasure(m);
        if (t.width != c.width || t.lines != c.lines) {
            note(cardName(i) + " says " + std::to_string(c.width) + " columns and " +
                 std::to_string(c.lines) + " lines; its text has " + std::to_string(t.width) +
                 " and " + std::to_string(t.lines));
        }
        for (std::size_t k = 0; k < m.lines.size(); ++k) {
            if (k > 0) keywordsAt(i, k);
            line(renderLine(m.lines[k], [&](const TextPiece& p) { return target(p); }, true));
        }
        for (const auto& k : s_.keywords) {
            if (k.card == i && k.line >= std::max<std::size_t>(m.lines.size(), 1)) {
                note(renderQuoted(k.word, '\'') + " lands on line " + std::to_string(k.line + 1) +
                     " of " + cardName(i) + ", beyond its text; it is left out");
            }
        }
    }

    // The keywords of card i that land on its line: before the line they land on.
    void keywordsAt(std::size_t i, std::size_t at) {
        std::string words;
        for (const auto& k : s_.keywords) {
            if (k.card != i || k.line != at) continue;
            // Commas part the keywords of the list, so one inside a keyword is escaped.
            words += (words.empty() ? "" : ", ") + argument(k.word, ",");
        }
        if (!words.empty()) line("@keywords " + words);
    }

    const CardFileScan& s_;
    // Null when the caller keeps its scan whole.
    CardFileScan* spent_;
    std::vector<std::string> names_;
    std::string part_;  // of the source, not yet given to put
    DecompiledSource out_;
};

// Why a rebuilt image differs from the file, the most telling reason first.
std::string whyDifferent(const CardFileScan& s, const CompiledCardFile& rebuilt) {
    // Tested first because the texts are encoded with this tree: with another one they would
    // differ as well, and naming a card would mislead.
    if (s.tree != rebuilt.code.tree) {
        return "the decoding tree differs: the file's prefix code is not the one lvtool builds "
               "from its symbol counts";
    }
    for (std::size_t i = 0; i < s.cards.size() && i < rebuilt.cards.size(); ++i) {
        const auto& c = s.cards[i];
        if (!c.headerOk) continue;
        // A card's text is the rest of its record from textAt on; what lies before is not compared
        // here, so a difference there ends in the layout message.
        const std::vector<std::uint8_t> text(
            c.record.bytes.begin() + static_cast<std::ptrdiff_t>(c.textAt), c.record.bytes.end());
        if (text != rebuilt.cards[i].bytes) return cardName(i) + "'s text is encoded differently";
    }
    if (s.barTextOk) {
        const auto& b = s.bar.bytes;
        // The first byte says how many bytes lie between it and the text: with 5 there, the text
        // starts at byte 6.
        const std::vector<std::uint8_t> text(b.begin() + 1 + b[0], b.end());
        if (text != rebuilt.bar.bytes) return "the button bar's text is encoded differently";
    }
    return "the layout differs (where the records lie, the card index or the keyword tree are "
           "not as lvtool writes them)";
}

}  // namespace

// Titles are given out in a first pass over the cards and made-up names in a second, so a made-up
// name gives way to a title. Titles "intro", "intro", "index" give card-1, card-2, index, since a
// title used twice serves neither card. If the third card is titled "card-1" instead, it keeps
// that name and the first becomes card-1.2.
std::vector<std::string> inventCardNames(const CardFileScan& scan) {
    std::map<std::string, int> titles;
    for (const auto& c : scan.cards) {
        if (c.headerOk && validName(c.title)) ++titles[c.title];
    }
    std::vector<std::string> names(scan.cards.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < scan.cards.size(); ++i) {
        const auto& t = scan.cards[i].title;
        if (scan.cards[i].headerOk && validName(t) && titles[t] == 1) {
            names[i] = t;
            taken.insert(t);
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty()) continue;
        std::string name = "card-" + std::to_string(i + 1);
        for (int k = 2; taken.count(name); ++k)
            name = "card-" + std::to_string(i + 1) + "." + std::to_string(k);
        names[i] = name;
        taken.insert(name);
    }
    return names;
}

DecompiledSource decompileScan(const CardFileScan& scan) {
    std::string text;
    // No spent scan is passed, so the caller's scan stays as it was. The text is collected outside
    // the result, which is assigned only when run returns.
    DecompiledSource out = Writer(scan, nullptr).run([&](std::string_view part) { text += part; });
    out.text = std::move(text);
    return out;
}

std::string defaultSourcePath(const std::string& file) { return pathWithExtension(file, ".lvs"); }

int decompileCommand(const std::string& path, const std::string& output, std::ostream& err) {
    const std::string target = output.empty() ? defaultSourcePath(path) : output;
    const std::string shownPath = escapeControls(path);
    const std::string shownTarget = escapeControls(target);
    if (target == path) {
        err << "lvtool: " << shownPath
            << ": the source would replace the card file; give -o SOURCE\n";
        return 1;
    }
    // A source of that name is most likely the author's own, with names and
    // comments the card file does not keep: it is replaced only when asked by name.
    if (output.empty() && ::access(target.c_str(), F_OK) == 0) {
        err << "lvtool: " << shownTarget << " exists; give -o " << shownTarget
            << " to replace it\n";
        return 1;
    }
    // The scan holds every card's record and text: each card's goes once its
    // source is written (into the file as it is made), and the rest before the
    // source is read back and built.
    auto scan = std::make_unique<CardFileScan>(scanCardFile(path));
    if (scan->openStatus < 0) {
        err << "lvtool: " << shownPath << ": " << statusText(scan->openStatus) << '\n';
        return 1;
    }
    // Problems do not stop the work as long as there is a card file to write from; they only make
    // the final result 1.
    for (const auto& p : scan->problems) err << problemLine(path, p) << '\n';
    for (const auto& w : scan->warnings) err << problemLine(path, w) << '\n';
    if (!scan->cardFile) return 1;  // nothing of a card file to write a source of
    DecompiledSource src;
    std::string reason;
    // The Writer runs inside the call, handing its parts straight to the file, so src brings back
    // the notes and its text stays empty. Afterwards the scan's cards have no records or texts
    // left.
    const bool written = fileWriteReplacing(
        target, [&](const SourcePut& put) { src = Writer(*scan, scan.get()).run(put); }, reason);
    // Kept for the exit code, as the scan is gone by then.
    const bool problems = !scan->problems.empty();
    scan.reset();
#if defined(__GLIBC__)
    // The scan was many small blocks, now free among a few still in use: their
    // pages go back to the system rather than lie beside the source read back.
    malloc_trim(0);
#endif
    if (!written) {
        err << "lvtool: cannot write " << shownTarget << ": " << reason << '\n';
        return 1;
    }
    for (const auto& n : src.notes) err << "lvtool: " << shownPath << ": " << n << '\n';

    Diagnostics diag(target);
    std::optional<CompiledCardFile> rebuilt;
    {
        std::string text;
        // What is read back is the file on disk, so the comparison covers the writing as well as
        // the source.
        if (!fileRead(target, text, reason)) {
            err << "lvtool: cannot read " << shownTarget << ": " << reason << '\n';
            return 1;
        }
        // Once parsed, the source's text goes: the parsed cards hold what the build needs.
        const ParsedSource parsed = parseSource(text, titleFromPath(target), diag);
        // The swap gives the memory back at once; clear() would be free to keep it.
        std::string().swap(text);
        // A source that did not parse is not built. rebuilt then stays empty, and the diagnostics
        // printed below tell the reason.
        if (!diag.failed()) rebuilt = buildParsed(parsed, diag);
    }
    if (!rebuilt) {
        diag.print(err);
        err << "lvtool: " << shownTarget << ": the source written does not build\n";
        return 1;
    }
    bool same = false;
    // A false result means the file could not be read; whether the bytes agree is told by same
    // alone.
    if (!fileHolds(path, rebuilt->layout.image, same, reason)) {
        err << "lvtool: cannot read " << shownPath << ": " << reason << '\n';
        return 1;
    }
    // Even with the same bytes, a file in which the scan found problems ends with 1.
    if (same) return problems ? 1 : 0;
    // The file is scanned anew because whyDifferent compares the cards' records, which the Writer
    // has emptied.
    err << "lvtool: " << shownTarget << ": does not build back to the same bytes: "
        << whyDifferent(scanCardFile(path), *rebuilt) << '\n';
    return 1;
}

}  // namespace lv::tool
