/*
 * Turns a finished CardFileScan into a text listing for a person. The command scans the file,
 * refuses one that could not be opened or a card number past the end, and only then has Dumper
 * print its sections in a fixed order: headers, button bar, card list, keyword index, card texts.
 * Dumper reads nothing from disk and does not change the scan. Link targets are worded by one
 * method, so the link lists and the rendered text agree. Problems and warnings go to the error
 * stream after the listing.
 */
#include "tools/inspect/Dump.h"

#include <cstdio>

#include "base/LinkCommand.h"
#include "cardfile/CardWindow.h"
#include "tools/common/HotKeys.h"
#include "tools/common/MessageText.h"
#include "tools/common/Targets.h"
#include "tools/inspect/internal/TextRender.h"

namespace lv::tool {
namespace {

// "1 leaf page", "2 leaf pages".
std::string count(long long n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string hex(std::uint32_t v, int digits) {
    char buf[16];
    // digits is the least width, not a limit: hex(5, 4) gives 0x0005, while a wider value keeps
    // all its digits. Eight digits with the prefix and the zero byte take 11 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

class Dumper {
public:
    Dumper(const CardFileScan& s, std::ostream& out) : s_(s), out_(out) {}

    // card is 1-based and 0 asks for every text; it selects texts only, the other sections cover
    // the whole file. Without a card file header the scan stopped early, so just the file header
    // fields are printed.
    void run(std::size_t card) {
        if (!s_.cardFile) {
            fileHeader();
            return;
        }
        headers();
        barSection();
        cardList();
        keywordList();
        if (card != 0) {
            if (card <= s_.cards.size()) cardText(card - 1);
        } else {
            for (std::size_t i = 0; i < s_.cards.size(); ++i) cardText(i);
        }
    }

private:
    void field(const char* name, const std::string& value) {
        std::string line = std::string(name);
        // resize pads but also cuts, so a name must stay below 16 characters to keep a gap before
        // the value: "cards" gets 11 spaces.
        line.resize(16, ' ');
        out_ << line << value << '\n';
    }

    std::string target(const TextPiece& link) const {
        std::string t;
        // A target from 0 up is a zero-based card index, so 2 prints as "card 3". A negative one
        // is a command, shown by its name if it has one and by its number otherwise.
        if (link.target >= 0) {
            t = cardName(static_cast<std::size_t>(link.target));
            if (static_cast<std::size_t>(link.target) >= s_.cards.size()) t += ", beyond the file";
        } else if (link.target == cmdOtherFile) {
            t = "=" + renderPlain(link.hidden, ")");
        } else if (const auto name = commandName(link.target)) {
            t = "!" + *name;
        } else {
            t = "!" + std::to_string(link.target);
        }
        // For another file the hidden text already stands after the "=", so it is not repeated.
        if (link.target != cmdOtherFile && !link.hidden.empty())
            t += ", hidden text " + renderQuoted(link.hidden);
        if (link.hiddenEnd != 0x80) t += ", hidden text ended by " + hex(link.hiddenEnd, 2);
        if (!link.closed) t += ", no link end";
        return t;
    }

    // The 32-byte header every record file has: all there is of a file of another kind.
    void fileHeader() {
        const auto& f = s_.file;
        field("card file", escapeControls(s_.path));
        field("length", std::to_string(s_.realLength) + " bytes (the header says " +
                            std::to_string(f.fileLength) + ")");
        field("version", std::to_string(f.version) + ", flags " + hex(f.flags, 4));
        field("record area", "from " + std::to_string(f.areaStart));
    }

    void headers() {
        const auto& f = s_.file;
        const auto& c = s_.card;
        fileHeader();
        field("title", renderQuoted(c.title));
        field("cards", std::to_string(c.cardCount));
        field("window", "text " + std::to_string(c.textWidth) + " x " +
                            std::to_string(c.textHeight) + ", outer " +
                            std::to_string(c.outerWidth) + " x " + std::to_string(c.outerHeight));
        if (cardFileFills(c.reserved))
            field("fill", "the window may fill a larger screen (fill mark)");
        field("fallback link", std::to_string(c.fallbackLink));
        // treeLength is what the file states and can exceed what the scan kept in tree. A node
        // takes 4 bytes and a remainder is dropped: 1022 bytes show as 255 nodes.
        field("decoding tree", std::to_string(s_.treeLength) + " bytes, " +
                                   std::to_string(s_.treeLength / 4) + " nodes");
        field("button bar", "offset " + std::to_string(c.barOffset) + ", " +
                                std::to_string(s_.bar.bytes.size()) + " bytes" +
                                (s_.bar.bytes.size() < 2 ? " (no bar)" : ""));
        field("card index", "root at " + std::to_string(f.cardIndexRoot) + ", " +
                                count(static_cast<long long>(s_.rootEntries.size()), "leaf page"));
        field("keyword index",
              f.keywordRoot == 0
                  ? std::string("none")
                  : "root at " + std::to_string(f.keywordRoot) + ", " +
                        count(static_cast<long long>(s_.keywords.size()), "keyword") + " in " +
                        count(static_cast<long long>(s_.keywordNodes.size()), "node"));
    }

    void links(const TextMarkup& m, bool bar) {
        // Runs on across the lines, so in the bar it also serves as the index of the link's hot
        // key.
        std::size_t n = 0;
        for (std::size_t l = 0; l < m.lines.size(); ++l) {
            int col = 0;
            for (const auto& p : m.lines[l]) {
                const int width = static_cast<int>(p.text.size());
                // A continued piece belongs to a link already listed. Skipping it keeps n in step
                // with the hot keys; the columns printed are those of the first piece.
                if (p.link && !p.continued) {
                    std::string line = "    link " + std::to_string(n);
                    if (bar) {
                        line += "  " + (n < s_.hotKeys.size() && s_.hotKeys[n] != 0
                                            ? hotKeyName(s_.hotKeys[n])
                                            : std::string("no hot key"));
                    } else {
                        line += "  line " + std::to_string(l + 1);
                    }
                    line +=
                        "  columns " + std::to_string(col + 1) + "-" + std::to_string(col + width);
                    out_ << line << "  -> " << target(p) << '\n';
                    ++n;
                }
                // Plain pieces move the column too: after 4 characters of text, a link 5 long
                // prints as columns 5-9.
                col += width;
            }
        }
    }

    void barSection() {
        if (s_.bar.bytes.size() < 2) return;
        out_ << "\nbutton bar\n";
        std::string keys;
        // A zero key prints as "-" so that the keys after it keep their place against the links.
        for (auto k : s_.hotKeys) keys += (keys.empty() ? "" : " ") + (k ? hotKeyName(k) : "-");
        field("  hot keys", keys.empty() ? "none" : keys);
        const TextMarkup m = textMarkup(s_.barText.symbols);
        for (const auto& line : m.lines) {
            out_ << "  | " << renderLine(line, [&](const TextPiece& p) { return target(p); }, false)
                 << '\n';
        }
        links(m, true);
    }

    void cardList() {
        out_ << "\ncards (numbered from 1 as the viewer shows them; links from 0 as @default "
                "counts)\n";
        for (std::size_t i = 0; i < s_.cards.size(); ++i) {
            const auto& c = s_.cards[i];
            std::string line = "  " + cardName(i);
            // Such a card still gets its line, so no number is missing from the list; its other
            // fields were not filled in.
            if (!c.headerOk) {
                out_ << line << "  unreadable\n";
                continue;
            }
            const TextMarkup m = textMarkup(c.text.symbols);
            const TextMeasure t = textMeasure(m);
            // int{} makes the default link byte print as a number; streamed as it is, it would
            // come out as a character.
            out_ << line << "  " << renderQuoted(c.title) << "  offset " << c.record.offset << ", "
                 << c.record.bytes.size() << " bytes, width " << c.width << ", "
                 << count(c.lines, "line") << ", default link " << int{c.defaultLink} << ", "
                 << count(t.links, "link") << '\n';
            links(m, false);
        }
    }

    void keywordList() {
        if (s_.keywords.empty()) return;
        out_ << "\nkeywords (in the order of the index)\n";
        for (const auto& k : s_.keywords) {
            std::string word = "  " + renderQuoted(k.word);
            // Padding just the shorter words matters, as resize would cut a long keyword at 24
            // characters.
            if (word.size() < 24) word.resize(24, ' ');
            out_ << word << " -> " << cardName(k.card);
            if (k.line > 0) out_ << ", line " << k.line + 1;
            out_ << '\n';
        }
    }

    void cardText(std::size_t i) {
        const auto& c = s_.cards[i];
        // Nothing is printed here because cardList has already shown the card as unreadable.
        if (!c.headerOk) return;
        out_ << '\n' << cardName(i) << ' ' << renderQuoted(c.title) << '\n';
        for (const auto& line : textMarkup(c.text.symbols).lines) {
            out_ << "  | " << renderLine(line, [&](const TextPiece& p) { return target(p); }, false)
                 << '\n';
        }
    }

    const CardFileScan& s_;
    std::ostream& out_;
};

}  // namespace

void dumpScan(const CardFileScan& scan, std::size_t card, std::ostream& out) {
    Dumper(scan, out).run(card);
}

int dumpCommand(const std::string& path, long card, std::ostream& out, std::ostream& err) {
    const CardFileScan scan = scanCardFile(path);
    if (scan.openStatus < 0) {
        err << "lvtool: " << escapeControls(path) << ": " << statusText(scan.openStatus) << '\n';
        return 1;
    }
    // The sign is tested before the cast, which would turn a negative number into a huge one. Zero
    // and negative numbers pass and select every card.
    if (card > 0 && static_cast<std::size_t>(card) > scan.cards.size()) {
        err << "lvtool: " << escapeControls(path) << ": there is no card " << card
            << "; the file has " << scan.cards.size() << '\n';
        return 1;
    }
    dumpScan(scan, card > 0 ? static_cast<std::size_t>(card) : 0, out);
    for (const auto& p : scan.problems) err << problemLine(path, p) << '\n';
    for (const auto& w : scan.warnings) err << problemLine(path, w) << '\n';
    // Warnings are printed but leave the exit code at 0.
    return scan.problems.empty() ? 0 : 1;
}

}  // namespace lv::tool
