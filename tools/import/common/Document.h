#pragma once
// What an importer makes of a manual before it becomes a card file: nodes of
// text lines with links, named places inside them, and keywords. Text is UTF-8
// as the manual has it; the card layout (CardLayout.h) transliterates it, splits
// each node into cards and resolves the links.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::import {

// A line of a node's body.
struct Place {
    std::size_t node = 0;
    std::size_t line = 0;
};

struct LinkTarget {
    enum class Kind : std::uint8_t { local, place, otherFile, command };
    Kind kind = Kind::local;
    // local: a node or a named place of this document. otherFile: a keyword of
    // that card file (empty: its first card).
    std::string name;
    std::string file;           // otherFile: the card file's name, without folder and .lvc
    std::int16_t command = 0;   // command: a link command code
    Place place;                // place: a line of this document

    static LinkTarget local(std::string node) { return {Kind::local, std::move(node), {}, 0, {}}; }
    static LinkTarget at(Place p) { return {Kind::place, {}, {}, 0, p}; }
    static LinkTarget other(std::string cardFile, std::string keyword = {}) {
        return {Kind::otherFile, std::move(keyword), std::move(cardFile), 0, {}};
    }
    static LinkTarget commandCode(std::int16_t code) { return {Kind::command, {}, {}, code, {}}; }
};

// A span's link target, held apart: most spans are plain text, and a target
// held in place would make every span three times the size.
class SpanLink {
public:
    SpanLink() = default;
    SpanLink(std::nullopt_t) {}
    SpanLink(LinkTarget target) : target_(std::make_unique<LinkTarget>(std::move(target))) {}
    SpanLink(const SpanLink& o)
        : target_(o.target_ ? std::make_unique<LinkTarget>(*o.target_) : nullptr) {}
    SpanLink(SpanLink&&) noexcept = default;
    SpanLink& operator=(SpanLink o) noexcept {
        target_ = std::move(o.target_);
        return *this;
    }

    explicit operator bool() const { return target_ != nullptr; }
    LinkTarget& operator*() const { return *target_; }
    LinkTarget* operator->() const { return target_.get(); }

private:
    std::unique_ptr<LinkTarget> target_;
};

struct Span {
    std::string text;  // UTF-8; tabs expand to stops of 8, no line ends
    SpanLink link;     // the span is the link's shown text
};

struct Line {
    // How a line wider than the card's text area is made to fit it.
    enum class Fit : std::uint8_t {
        keep,    // preformatted (an example, a table's row): its columns stay, it scrolls sideways
        wrap,    // running text: broken at blanks outside links, continued at `hang`
        fields,  // fields apart by runs of blanks (a head line): broken between fields first
        padded,  // its runs of blanks only set a column (a menu's descriptions): they give way
                 // first, then the description wraps under itself
    };

    std::vector<Span> spans;
    Fit fit = Fit::keep;
    // wrap: the column its continued lines begin at (the paragraph's
    // indentation); -1 for the line's own.
    int hang = -1;

    Line& text(std::string_view t);
    Line& link(std::string_view shown, LinkTarget target);
    bool blank() const;
};

struct Node {
    std::string name;        // unique in the document; the title of its cards
    std::vector<Line> head;  // repeated at the top of every card the node fills
    std::vector<Line> body;
};

struct Keyword {
    std::string word;        // UTF-8; cut to 79 bytes in code page 437
    Place place;             // the keyword lands on this line
    std::string label;       // names the place on the card of a keyword with several
    bool preferred = false;  // a node's own name: wins over other places of the word
};

struct Document {
    std::string title;                 // the card window's title
    std::vector<Node> nodes;           // in reading order: PgDn runs from one into the next
    std::vector<std::pair<std::string, Place>> anchors;  // named places besides the nodes
    std::vector<Keyword> keywords;
    // Every term of the manual's index (UTF-8), for the stats: how many became keywords.
    std::vector<std::string> indexTerms;
    std::size_t unresolved = 0;        // references the importer could not resolve
};

// A word the viewer can take from the screen for context help: letters, digits
// and '_' only.
bool isScreenWord(std::string_view word);

}  // namespace lv::import
