/*
 * Lays out parsed Markdown blocks as a document of nodes whose lines are filled to a given width.
 * Top-level headings of level 1 and 2 each start a node, and all other blocks go into the node
 * begun last. Quotes and lists push a margin and recurse into their children; text is cut into
 * words, filled into lines and passed to emit, which puts the current margins in front. Blocks
 * share a flag for a blank line that is due: a block settles it before its own lines and sets it
 * again after them.
 */
#include "tools/import/md/internal/MarkdownLayout.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/common/HexDigit.h"
#include "tools/common/TextLines.h"

namespace lv::import::md {
namespace {

// Columns a UTF-8 text takes: one a character.
std::size_t columns(const std::string& s) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) counts as 1.
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Tab stops stand every 8 columns from the start of the line given: in "ab\tc" the tab is at
// column 2 and becomes 6 blanks. Margins are added later and shift the whole line, so the text
// stays aligned with itself.
std::string expandTabs(std::string_view line) {
    std::string out;
    std::size_t col = 0;
    for (const char c : line) {
        if (c == '\t') {
            const std::size_t n = 8 - col % 8;
            out.append(n, ' ');
            col += n;
        } else {
            out += c;
            col += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
    }
    return out;
}

// A scheme is a letter followed by letters, digits, '+', '-' or '.', up to the first colon.
// "mailto:x" has one; "a/b:c" has none, as the slash comes before the colon, and can still be a
// file.
bool hasScheme(const std::string& href) {
    const auto colon = href.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = href[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must be there: "%20" gives a blank, while "100%" and "%zz" stay as written.
        if (s[i] == '%' && i + 2 < s.size() && tool::hexDigitValue(s[i + 1]) >= 0 &&
            tool::hexDigitValue(s[i + 2]) >= 0) {
            out += static_cast<char>(tool::hexDigitValue(s[i + 1]) * 16 +
                                     tool::hexDigitValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// How a link of the text is shown: as a link, or as its text with the address.
struct ShownLink {
    std::optional<LinkTarget> target;
    std::string address;  // shown after the text when there is no target ("" for an autolink)
};

// A word of a filled paragraph: pieces without a blank between them, some of
// them links. The blanks inside a link's text do not break it.
struct Piece {
    std::string text;
    int link = -1;  // index into the paragraph's ShownLinks when it is a link
};

// In "[guide](guide.md)," the link and the comma are two pieces of one word, so a line never
// breaks between them. `width` is the sum of the pieces in columns, not bytes.
struct Word {
    std::vector<Piece> pieces;
    std::size_t width = 0;
    bool breakAfter = false;  // a hard line break follows
};

// Good for one run, which moves the document out. It keeps references to the file name and the
// link resolver, so both must outlive it.
class Writer {
public:
    Writer(const std::string& fileName, const FileLinks& fileLinks, std::size_t width)
        : fileName_(fileName), fileLinks_(fileLinks), width_(width) {}

    Document run(std::vector<Block> blocks) {
        for (auto& b : blocks) {
            if (b.kind == Block::Kind::heading && b.level <= 2) {
                startNode(b);
            } else {
                // Text before the first top-level heading of level 1 or 2 needs a node to go into.
                if (doc_.nodes.empty()) startIntro();
                block(b);
            }
            b = Block{};  // the document holds its text now
        }
        // Without any block there is still one node, so that the keyword below has a place to
        // point to.
        if (doc_.nodes.empty()) {
            startIntro();
            body().push_back(Line{}.text("(This file has no text.)"));
        }
        if (doc_.title.empty()) doc_.title = fileName_;
        doc_.keywords.push_back({baseName(fileName_), {0, 0}, {}, true});
        for (auto& n : doc_.nodes) {
            while (!n.body.empty() && n.body.back().blank()) n.body.pop_back();
        }
        return std::move(doc_);
    }

private:
    // One level of indentation: what begins the first line of a list item
    // ("* ", "12. ", "> "), and what the further lines begin with.
    struct Margin {
        std::string first;
        std::string rest;
        bool used = false;
    };

    std::vector<Line>& body() { return doc_.nodes.back().body; }

    static std::string baseName(const std::string& path) {
        std::string b = path.substr(path.rfind('/') + 1);
        const auto dot = b.rfind('.');
        return dot == std::string::npos || dot == 0 ? b : b.substr(0, dot);
    }

    // The names are unique across nodes and anchors alike. Three headings "Notes" give notes,
    // notes-1 and notes-2; if a heading "Notes 1" has already taken notes-1, the loop moves on to
    // the next number. A heading that leaves no slug characters counts as "section".
    std::string uniqueSlug(const std::string& text) {
        std::string slug = headingSlug(text);
        if (slug.empty()) slug = "section";
        std::string name = slug;
        // Every suffix below the last one given is taken: thousands of equal
        // headings must not try them all again each time.
        int& n = lastSuffix_[slug];
        while (!slugs_.insert(name).second) name = slug + '-' + std::to_string(++n);
        return name;
    }

    void startIntro() {
        Node n;
        n.name = fileName_;  // a slug has no '.' and no capitals, so it never matches this
        doc_.nodes.push_back(std::move(n));
        blank_ = false;
    }

    void startNode(const Block& heading) {
        const std::string text = plainText(heading.inlines);
        Node n;
        n.name = uniqueSlug(text);
        // The node is pushed only below, so nodes.size() is already the index it will have.
        doc_.keywords.push_back({n.name, {doc_.nodes.size(), 0}, text, true});
        doc_.keywords.push_back({text, {doc_.nodes.size(), 0}, text, false});
        if (heading.level == 1 && doc_.title.empty()) doc_.title = text;
        doc_.nodes.push_back(std::move(n));
        blank_ = false;
        headingLines(heading, heading.level == 1 ? '=' : '-');
    }

    // The heading filled, and underlined as wide as its longest line.
    void headingLines(const Block& heading, char rule) {
        // The heading may wrap, so its width is measured on the lines paragraph() has added from
        // here on. "Usage" gets a rule of 5.
        const std::size_t before = body().size();
        paragraph(heading.inlines);
        std::size_t wide = 0;
        for (std::size_t i = before; i < body().size(); ++i) {
            std::size_t w = 0;
            for (const auto& s : body()[i].spans) w += columns(s.text);
            wide = std::max(wide, w);
        }
        emit(Line{}.text(std::string(wide, rule)));
        blank_ = true;
    }

    // Used for titles, slugs and keywords, which need one line: a hard break becomes a blank, and
    // an image gives its bare text without the "[image: ]" around it.
    std::string plainText(const Inlines& in) const {
        std::string out;
        for (const auto& r : in.runs) {
            if (r.kind == Run::Kind::lineBreak) out += ' ';
            else out += r.text;
        }
        // Blanks as one, none at the ends.
        std::string tidy;
        for (const char c : out) {
            if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
            tidy += c;
        }
        while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
        return tidy;
    }

    // A blank line between two blocks, unless a tight list keeps them together.
    void separate() {
        // Neither doubles a blank line nor puts one at the top of a node. The line goes through
        // emit, so between two paragraphs of a quote it shows the ">".
        if (blank_ && !body().empty() && !body().back().blank()) emit(Line{});
        blank_ = false;
    }

    void emit(Line line) {
        std::string prefix;
        // Margins run from the outermost inwards, and each shows its mark once: a list item in a
        // quote begins "> * " and goes on with ">   ". An item that opens with a nested list shows
        // both marks on one line.
        for (auto& m : margins_) {
            prefix += m.used ? m.rest : m.first;
            m.used = true;
        }
        // A blank line keeps only the visible part of its margins, without trailing blanks: ">" in
        // a quote, nothing in the further lines of a list item.
        if (line.blank()) {
            while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
            line = Line{};
        }
        if (!prefix.empty()) line.spans.insert(line.spans.begin(), Span{prefix, std::nullopt});
        body().push_back(std::move(line));
    }

    std::size_t room() const {
        std::size_t used = 0;
        for (const auto& m : margins_) used += columns(m.rest);
        // At least 20 columns, however deep the nesting, even if lines then run past the width: at
        // width 78, margins of 10 leave 68 and margins of 60 leave 20. Comparing before
        // subtracting keeps the unsigned difference from wrapping round.
        return width_ > used + 20 ? width_ - used : 20;
    }

    void block(const Block& b) {
        switch (b.kind) {
        case Block::Kind::paragraph:
            separate();
            paragraph(b.inlines);
            blank_ = true;
            break;
        // Headings of level 3 and deeper, and those of any level inside a quote or list. They
        // start no node but become an anchor in the current one.
        case Block::Kind::heading: {
            separate();
            const std::string text = plainText(b.inlines);
            const std::string slug = uniqueSlug(text);
            // Taken after separate() and before the heading is written, so it names the heading's
            // first line and not the blank line above.
            const Place here{doc_.nodes.size() - 1, body().size()};
            doc_.anchors.push_back({slug, here});
            doc_.keywords.push_back({slug, here, text, false});
            doc_.keywords.push_back({text, here, text, false});
            headingLines(b, '~');
            break;
        }
        case Block::Kind::code:
            separate();
            // Code is not wrapped, since its line breaks matter; long lines run past the width.
            for (const auto l : tool::splitLines(b.verbatim))
                emit(Line{}.text("    " + expandTabs(l)));
            blank_ = true;
            break;
        case Block::Kind::html: {
            // A comment is for the writer of the file.
            const auto start = b.verbatim.find_first_not_of(" \t\n");
            // Leaves before separate(), so a comment adds no blank line and one already due stays
            // due for the next block.
            if (start == std::string::npos || b.verbatim.compare(start, 4, "<!--") == 0) break;
            separate();
            for (const auto l : tool::splitLines(b.verbatim)) emit(Line{}.text(expandTabs(l)));
            blank_ = true;
            break;
        }
        case Block::Kind::rule:
            separate();
            emit(Line{}.text(rule(room())));
            blank_ = true;
            break;
        case Block::Kind::quote:
            separate();
            // Pushed after separate(), so the blank line above the quote carries no ">".
            margins_.push_back({"> ", "> "});
            for (const auto& c : b.children) block(c);
            margins_.pop_back();
            blank_ = true;
            break;
        case Block::Kind::list: list(b); break;
        case Block::Kind::table:
            separate();
            table(b);
            blank_ = true;
            break;
        case Block::Kind::item:
            for (const auto& c : b.children) block(c);
            break;
        }
    }

    static std::string rule(std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += "\xe2\x94\x80";  // a box drawing line
        return out;
    }

    void list(const Block& b) {
        separate();
        const char* bullets[] = {"* ", "- ", "+ "};
        // The depth counts ordered lists too, so bullets inside a numbered list are "- "; the
        // fourth level starts again with "* ".
        const std::size_t depth = listDepth_++;
        unsigned number = b.start;
        for (const auto& item : b.children) {
            std::string mark = b.ordered ? std::to_string(number++) + ". " : bullets[depth % 3];
            if (item.task) mark += item.task == 'x' ? "[x] " : "[ ] ";
            if (!b.tight) separate();
            // The further lines are indented by the width of this item's own mark: 3 blanks under
            // "9. ", 4 under "10. ", 6 under "* [x] ".
            margins_.push_back({mark, std::string(columns(mark), ' ')});
            for (const auto& c : item.children) {
                // Every block sets the flag when it ends, a nested list included, so a tight list
                // clears it before each child and again after each item.
                if (b.tight) blank_ = false;
                block(c);
            }
            // An item without children writes no line of its own; the empty line makes its mark
            // appear.
            if (item.children.empty()) emit(Line{});
            margins_.pop_back();
            blank_ = !b.tight;
        }
        --listDepth_;
        blank_ = true;
    }

    ShownLink shownLink(const Link& link, const std::string& text) const {
        const std::string& href = link.href;
        if (href.empty()) return {};
        if (href[0] == '#') return {LinkTarget::local(percentDecoded(href.substr(1))), {}};
        const bool web = hasScheme(href) || href.starts_with("//") || href.starts_with("www.");
        if (!web) {
            // The fragment is split off before decoding, so an encoded '#' stays part of the file
            // name: "a%23b.md#use" gives the path "a#b.md" and the fragment "use".
            const auto hash = href.find('#');
            const std::string path = percentDecoded(href.substr(0, hash));
            const std::string fragment =
                hash == std::string::npos ? "" : percentDecoded(href.substr(hash + 1));
            if (auto t = fileLinks_(path, fragment)) return {std::move(*t), {}};
        }
        // An autolink shows its address as its text already.
        if (text == href || "mailto:" + text == href || "http://" + text == href) return {};
        return {std::nullopt, href};
    }

    // The words of a text, links kept whole.
    std::vector<Word> words(const Inlines& in, std::vector<ShownLink>& links) const {
        // A link may be spread over several runs, for instance when part of it is bold. Its whole
        // text is gathered first, because shownLink compares it with the address. `links` must
        // come in empty, as runs index it by their link number.
        std::vector<std::string> linkTexts(in.links.size());
        for (const auto& r : in.runs) {
            if (r.link >= 0)
                linkTexts[static_cast<std::size_t>(r.link)] +=
                    r.kind == Run::Kind::image ? imageText(r) : r.text;
        }
        for (std::size_t i = 0; i < in.links.size(); ++i)
            links.push_back(shownLink(in.links[i], linkTexts[i]));

        std::vector<Word> out;
        Word w;
        const auto endWord = [&] {
            if (!w.pieces.empty()) out.push_back(std::move(w));
            w = Word{};
        };
        const auto add = [&](const std::string& text, int link) {
            if (text.empty()) return;
            // Plain text arrives one character at a time and joins the last piece as long as the
            // link is the same.
            if (!w.pieces.empty() && w.pieces.back().link == link) w.pieces.back().text += text;
            else w.pieces.push_back({text, link});
            w.width += columns(text);
        };
        for (std::size_t i = 0; i < in.runs.size(); ++i) {
            const Run& r = in.runs[i];
            if (r.kind == Run::Kind::lineBreak) {
                endWord();
                // The break belongs to the word before it; a break ahead of the first word is
                // dropped.
                if (!out.empty()) out.back().breakAfter = true;
                continue;
            }
            const std::string text = r.kind == Run::Kind::image ? imageText(r) : r.text;
            const bool asLink =
                r.link >= 0 && links[static_cast<std::size_t>(r.link)].target.has_value();
            if (asLink) {
                // Blanks inside a link's text are kept, as one; around it they part words.
                std::string t;
                for (const char c : text) {
                    if (c == ' ' && (t.empty() || t.back() == ' ')) continue;
                    t += c;
                }
                // A link run " see also " ends the word before it, becomes the single word "see
                // also" of width 8, and ends that word too.
                if (text.starts_with(' ')) endWord();
                const bool trailing = t.ends_with(' ');
                if (trailing) t.pop_back();
                add(t, r.link);
                if (trailing) endWord();
            } else {
                for (const char c : text) {
                    if (c == ' ' || c == '\n' || c == '\t') endWord();
                    else add(std::string(1, c), -1);
                }
            }
            // The address of a link shown as text follows its last run.
            const bool lastOfLink =
                r.link >= 0 && (i + 1 == in.runs.size() || in.runs[i + 1].link != r.link);
            // A link to guide.md without a target reads "guide <guide.md>"; the address is a word
            // of its own and may move to the next line.
            if (lastOfLink && !asLink && !links[static_cast<std::size_t>(r.link)].address.empty()) {
                endWord();
                add("<" + links[static_cast<std::size_t>(r.link)].address + ">", -1);
            }
        }
        endWord();
        return out;
    }

    static std::string imageText(const Run& r) {
        return r.text.empty() ? "[image]" : "[image: " + r.text + "]";
    }

    void appendWord(Line& line, const Word& w, const std::vector<ShownLink>& links) const {
        for (const auto& p : w.pieces) {
            // words() gives a piece a link number only when that link has a target, so the
            // dereference holds.
            if (p.link >= 0) line.link(p.text, *links[static_cast<std::size_t>(p.link)].target);
            else line.text(p.text);
        }
    }

    // Fills the words into lines of the room there is; a word wider than that
    // (a long link) stands on a line of its own.
    void paragraph(const Inlines& in) {
        std::vector<ShownLink> links;
        const auto ws = words(in, links);
        const std::size_t width = room();
        Line line;
        std::size_t used = 0;
        for (const auto& w : ws) {
            // The 1 is the blank between words: in 20 columns with 14 used, a word of 5 still fits
            // and one of 6 starts a new line. At the start of a line nothing is checked, so an
            // overlong word leaves no empty line above it.
            if (used > 0 && used + 1 + w.width > width) {
                emit(std::move(line));
                line = Line{};
                used = 0;
            }
            if (used > 0) {
                line.text(" ");
                ++used;
            }
            appendWord(line, w, links);
            used += w.width;
            if (w.breakAfter) {
                emit(std::move(line));
                line = Line{};
                used = 0;
            }
        }
        if (used > 0) emit(std::move(line));
    }

    // A cell on one line: its words with one blank between them.
    struct Cell {
        Line line;
        std::size_t width = 0;
    };

    // Hard breaks inside a cell are not kept; they become the blank between two words.
    Cell cell(const Inlines& in) const {
        std::vector<ShownLink> links;
        Cell c;
        for (const auto& w : words(in, links)) {
            if (c.width > 0) {
                c.line.text(" ");
                ++c.width;
            }
            appendWord(c.line, w, links);
            c.width += w.width;
        }
        return c;
    }

    // Columns as wide as their widest cell, parted by a line, the header row
    // ruled off; nothing is wrapped.
    void table(const Block& b) {
        std::vector<std::vector<Cell>> rows;
        std::vector<std::size_t> widths;
        // All cells are measured before any row is written. Rows may differ in length: the longest
        // sets the number of columns, and missing cells are filled with blanks below.
        for (const auto& r : b.rows) {
            rows.emplace_back();
            for (std::size_t i = 0; i < r.size(); ++i) {
                rows.back().push_back(cell(r[i]));
                if (widths.size() <= i) widths.push_back(0);
                widths[i] = std::max(widths[i], rows.back().back().width);
            }
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            Line line;
            for (std::size_t i = 0; i < widths.size(); ++i) {
                if (i > 0) line.text(" \xe2\x94\x82 ");  // a box drawing bar
                const std::size_t w = i < rows[r].size() ? rows[r][i].width : 0;
                const std::size_t pad = widths[i] - w;
                const char align = i < b.align.size() ? b.align[i] : 0;
                // With 5 columns to spare, a centred cell gets 2 on the left and 3 on the right.
                const std::size_t left = align == 'r' ? pad : align == 'c' ? pad / 2 : 0;
                line.text(std::string(left, ' '));
                if (i < rows[r].size()) {
                    for (auto& s : rows[r][i].line.spans) line.spans.push_back(s);
                }
                // The last column gets no padding on its right, so rows do not end in blanks.
                if (i + 1 < widths.size()) line.text(std::string(pad - left, ' '));
            }
            emit(std::move(line));
            if (r == 0) {
                std::string ruleLine;
                for (std::size_t i = 0; i < widths.size(); ++i) {
                    // Three columns wide like the bar between cells, so the crossings stand under
                    // the bars.
                    if (i > 0) ruleLine += "\xe2\x94\x80\xe2\x94\xbc\xe2\x94\x80";  // -+-
                    ruleLine += rule(widths[i]);
                }
                emit(Line{}.text(ruleLine));
            }
        }
    }

    const std::string& fileName_;
    const FileLinks& fileLinks_;
    std::size_t width_;
    Document doc_;
    std::set<std::string> slugs_;
    std::map<std::string, int> lastSuffix_;
    std::vector<Margin> margins_;
    std::size_t listDepth_ = 0;
    bool blank_ = false;  // a blank line is due before the next block
};

}  // namespace

// "What's new?" becomes "whats-new". Each blank gives its own '-', so "a & b" becomes "a--b";
// bytes of non-ASCII characters are kept as they are, without a change of case.
std::string headingSlug(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                 c >= 0x80)
            out += ch;
        else if (c == ' ') out += '-';
    }
    return out;
}

Document markdownDocument(std::vector<Block> blocks, const std::string& fileName,
                          const FileLinks& fileLinks, std::size_t width) {
    return Writer(fileName, fileLinks, width).run(std::move(blocks));
}

}  // namespace lv::import::md
