#pragma once
// A Markdown document as the reader gives it to the layout: blocks, and in
// them runs of text of which some are links. Emphasis is not kept (a card
// has one kind of text); code spans are plain text.

#include <cstddef>
#include <string>
#include <vector>

namespace lv::import::md {

struct Run {
    enum class Kind { text, lineBreak, image };
    Kind kind = Kind::text;
    std::string text;  // UTF-8; an image's alternative text
    int link = -1;     // index into Inlines::links when the run is (part of) a link's text
};

struct Link {
    std::string href;  // as written, entities decoded
};

struct Inlines {
    std::vector<Run> runs;
    std::vector<Link> links;
};

struct Block {
    enum class Kind { paragraph, heading, code, html, rule, quote, list, item, table };
    Kind kind = Kind::paragraph;
    unsigned level = 0;    // heading: 1 to 6
    Inlines inlines;       // paragraph, heading
    std::string verbatim;  // code, html: the lines as written
    // list: ordered or not, the first number, whether items are apart by blank lines
    bool ordered = false;
    unsigned start = 1;
    bool tight = true;
    char task = 0;                // item of a task list: 'x' or ' '
    std::vector<Block> children;  // quote, list (items), item
    // table: rows of cells, the first row the header; the alignment of each column
    std::vector<std::vector<Inlines>> rows;
    std::vector<char> align;  // 'l', 'c', 'r' or 0
};

}  // namespace lv::import::md
