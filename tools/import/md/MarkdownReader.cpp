/*
 * Turns Markdown text into a tree of Block values. readMarkdown refuses text that is too large,
 * then lets md4c walk the rest and call TreeBuilder for each block, span and piece of text.
 * TreeBuilder keeps a stack of the open blocks, and text goes to the innermost one or to the open
 * table cell. A callback that returns nonzero stops the walk. Only after a complete walk does the
 * tree move to the caller, where cutBlocks shortens what is too long for a card.
 */
#include "tools/import/md/internal/MarkdownReader.h"

#include <md4c.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>

#include "tools/import/common/ImportLimits.h"

namespace lv::import::md {
namespace {

// Quotes and lists nested deeper are read as part of the one they stand in:
// their text is kept, without more margin than 16 levels give.
constexpr std::size_t kNestingMax = 16;
// Text that expands past this (a reference link of kilobytes used thousands of
// times) cannot fit in a card file, whose cards hold 16 MB encoded at most.
constexpr std::size_t kTextMax = std::size_t{64} << 20;

// A code point of an entity or character reference; what is not a character
// (NUL, a surrogate, beyond U+10FFFF) becomes U+FFFD.
void appendUtf8(std::string& out, unsigned long cp) {
    // The range is tested before the cast: an unsigned long above the 32-bit range would otherwise
    // wrap and could pass as some other character.
    const bool valid =
        cp != 0 && cp <= 0x10FFFF && utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(cp));
    // Four bytes hold the longest UTF-8 sequence, that of U+10FFFF.
    utf8proc_uint8_t bytes[4];
    const auto n = utf8proc_encode_char(valid ? static_cast<utf8proc_int32_t>(cp) : 0xFFFD, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

// Joins the pieces md4c splits an attribute into. The offsets hold one entry more than the types,
// equal to the size, and the loop ends on it. For "a&amp;b" the offsets are 0, 1, 6, 7: the pieces
// "a", "&amp;" and "b" give "a&b".
std::string attribute(const MD_ATTRIBUTE& a) {
    std::string out;
    if (!a.text) return out;
    for (unsigned i = 0; a.substr_offsets[i] < a.size; ++i) {
        const std::string_view part(a.text + a.substr_offsets[i],
                                    a.substr_offsets[i + 1] - a.substr_offsets[i]);
        if (a.substr_types[i] == MD_TEXT_ENTITY) {
            out += decodeEntity(part);
        } else if (a.substr_types[i] == MD_TEXT_NULLCHAR) {
            appendUtf8(out, 0xFFFD);
        } else {
            out += part;
        }
    }
    return out;
}

char alignOf(MD_ALIGN a) {
    switch (a) {
    case MD_ALIGN_LEFT: return 'l';
    case MD_ALIGN_CENTER: return 'c';
    case MD_ALIGN_RIGHT: return 'r';
    default: return 0;
    }
}

// Builds the blocks as md4c walks the document.
class TreeBuilder {
public:
    // The root lies at the bottom of the stack and is never popped, so stack_.back() is valid
    // throughout. stack_ and flattened_ grow and shrink together.
    explicit TreeBuilder(std::vector<Block>& out) : out_(out) {
        stack_.push_back(&root_);
        flattened_.push_back(false);
    }

    void finish() { out_ = std::move(root_.children); }
    bool tooLarge() const { return size_ > kTextMax; }

    // Opens a block under the innermost one. The root counts in the stack size, so sixteen nested
    // quotes get blocks of their own and the seventeenth, met at size 17, is flattened. A list and
    // its item take an entry each, so lists alone reach eight levels.
    int enterBlock(MD_BLOCKTYPE type, void* detail) {
        Block* top = stack_.back();
        // An item belongs to its list: flattened with it, else never.
        const bool flatten = type == MD_BLOCK_LI ? flattened_.back()
                                                 : (type == MD_BLOCK_QUOTE || type == MD_BLOCK_UL ||
                                                    type == MD_BLOCK_OL) &&
                                                       stack_.size() > kNestingMax;
        // The same block is pushed again, so that leaveBlock can pop one entry without knowing
        // whether the block was flattened.
        if (flatten) {
            stack_.push_back(top);
            flattened_.push_back(true);
            return 0;
        }
        switch (type) {
        // These types, and the rows and cells below, push nothing on the stack. leaveBlock must
        // return early for exactly the same types, or it would pop a block that is still open.
        case MD_BLOCK_DOC: return 0;
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY: return 0;
        case MD_BLOCK_TR:
            top->rows.emplace_back();
            return 0;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            top->rows.back().emplace_back();
            // Only the header row records alignments, which gives one entry for each column.
            if (top->rows.size() == 1)
                top->align.push_back(alignOf(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align));
            // The pointer holds until the cell is left, since no other cell is added to the row
            // before then.
            cell_ = &top->rows.back().back();
            return 0;
        default: break;
        }
        Block b;
        switch (type) {
        case MD_BLOCK_QUOTE: b.kind = Block::Kind::quote; break;
        case MD_BLOCK_UL: {
            const auto* d = static_cast<MD_BLOCK_UL_DETAIL*>(detail);
            b.kind = Block::Kind::list;
            b.tight = d->is_tight != 0;
            break;
        }
        case MD_BLOCK_OL: {
            const auto* d = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
            b.kind = Block::Kind::list;
            b.ordered = true;
            b.start = d->start;
            b.tight = d->is_tight != 0;
            break;
        }
        case MD_BLOCK_LI: {
            const auto* d = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
            b.kind = Block::Kind::item;
            // The mark 'X' is stored as 'x', so a reader of the tree has two values to tell apart,
            // and 0 for an item that is no task.
            if (d->is_task) b.task = d->task_mark == ' ' ? ' ' : 'x';
            break;
        }
        case MD_BLOCK_HR: b.kind = Block::Kind::rule; break;
        case MD_BLOCK_H:
            b.kind = Block::Kind::heading;
            b.level = static_cast<MD_BLOCK_H_DETAIL*>(detail)->level;
            break;
        case MD_BLOCK_CODE: b.kind = Block::Kind::code; break;
        case MD_BLOCK_HTML: b.kind = Block::Kind::html; break;
        case MD_BLOCK_TABLE: b.kind = Block::Kind::table; break;
        default: b.kind = Block::Kind::paragraph; break;
        }
        top->children.push_back(std::move(b));
        // Pointers on the stack stay valid while the vectors grow: a block is added only to the
        // children of the innermost block, so a reallocation moves closed siblings and no open
        // block.
        stack_.push_back(&top->children.back());
        flattened_.push_back(false);
        return 0;
    }

    int leaveBlock(MD_BLOCKTYPE type) {
        switch (type) {
        case MD_BLOCK_DOC:
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY:
        case MD_BLOCK_TR: return 0;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD: cell_ = nullptr; return 0;
        default: break;
        }
        if (stack_.size() > 1) {
            stack_.pop_back();
            flattened_.pop_back();
        }
        return 0;
    }

    // Only links and images leave a trace. The text of emphasis, code and other spans joins the
    // text around it.
    int enterSpan(MD_SPANTYPE type, void* detail) {
        if (type == MD_SPAN_A) {
            Inlines& in = inlines();
            in.links.push_back({attribute(static_cast<MD_SPAN_A_DETAIL*>(detail)->href)});
            link_ = static_cast<int>(in.links.size()) - 1;
            // Each use of a reference link copies the whole address, so addresses count towards
            // the limit as text does.
            if (grown(in.links.back().href.size())) return 1;
        } else if (type == MD_SPAN_IMG) {
            // The image keeps the index of the link around it, or -1. append() then fills in its
            // alternative text.
            inlines().runs.push_back({Run::Kind::image, {}, link_});
            ++image_;
        }
        return 0;
    }

    int leaveSpan(MD_SPANTYPE type) {
        if (type == MD_SPAN_A) link_ = -1;
        if (type == MD_SPAN_IMG && image_ > 0) --image_;
        return 0;
    }

    // Takes one piece of text. It is counted before it is stored, so the walk stops without
    // keeping the piece that went over the limit.
    int text(MD_TEXTTYPE type, std::string_view t) {
        if (grown(t.size())) return 1;
        Block* top = stack_.back();
        // Code and HTML blocks come first, because the switch below drops MD_TEXT_HTML, which is
        // what an HTML block consists of.
        if (top->kind == Block::Kind::code || top->kind == Block::Kind::html) {
            if (type == MD_TEXT_NULLCHAR) {
                appendUtf8(top->verbatim, 0xFFFD);
            } else {
                top->verbatim += t;
            }
            return 0;
        }
        switch (type) {
        case MD_TEXT_BR: inlines().runs.push_back({Run::Kind::lineBreak, {}, link_}); return 0;
        // A line break in the source is only a space, which lets the layout fill lines anew.
        case MD_TEXT_SOFTBR: append(" "); return 0;
        case MD_TEXT_ENTITY: append(decodeEntity(t)); return 0;
        case MD_TEXT_NULLCHAR: {
            std::string r;
            appendUtf8(r, 0xFFFD);
            append(r);
            return 0;
        }
        case MD_TEXT_HTML: return 0;  // inline markup of another language shows nothing
        default: append(t); return 0;
        }
    }

private:
    // Counts text taken in; true (the walk to stop) once there is too much.
    bool grown(std::size_t n) {
        size_ += n;
        return tooLarge();
    }

    // The text of a tight list's item comes without a paragraph around it.
    Inlines& inlines() {
        // A cell has no entry on the stack, where its table is the innermost block, so it is
        // looked at first.
        if (cell_) return *cell_;
        Block* top = stack_.back();
        if (top->kind != Block::Kind::item) return top->inlines;
        // Text after a nested list or another block starts a new paragraph, which keeps it in its
        // place behind that block.
        if (top->children.empty() || top->children.back().kind != Block::Kind::paragraph)
            top->children.emplace_back();  // a paragraph
        return top->children.back().inlines;
    }

    void append(std::string_view t) {
        Inlines& in = inlines();
        if (image_ > 0 && !in.runs.empty() && in.runs.back().kind == Run::Kind::image) {
            in.runs.back().text += t;
            return;
        }
        // Text joins the last run only within the same link, so "a *b* c" becomes one run. Two
        // adjacent links stay apart even with equal addresses, as each has its own index.
        if (!in.runs.empty() && in.runs.back().kind == Run::Kind::text &&
            in.runs.back().link == link_) {
            in.runs.back().text += t;
        } else {
            in.runs.push_back({Run::Kind::text, std::string(t), link_});
        }
    }

    std::vector<Block>& out_;
    Block root_;
    std::vector<Block*> stack_;
    std::vector<bool> flattened_;  // the entry stands for the block under it
    // Bytes of text and addresses taken in so far; it never goes down.
    std::size_t size_ = 0;
    Inlines* cell_ = nullptr;
    int link_ = -1;
    // Depth of open images, so that the end of an inner one does not end the outer.
    int image_ = 0;
};

TreeBuilder& builder(void* user) { return *static_cast<TreeBuilder*>(user); }

std::size_t cutInlines(Inlines& in) {
    std::size_t cut = 0;
    for (auto& r : in.runs) cut += cutLongWords(r.text);
    for (auto& l : in.links) cut += cutLong(l.href) ? 1 : 0;
    return cut;
}

// Cuts the blocks in place and returns how many cuts were made. The recursion follows the nesting
// of the blocks, which kNestingMax bounds.
std::size_t cutBlocks(std::vector<Block>& blocks) {
    std::size_t cut = 0;
    for (auto& b : blocks) {
        cut += cutLongLines(b.verbatim) + cutInlines(b.inlines) + cutBlocks(b.children);
        for (auto& row : b.rows) {
            for (auto& cell : row) cut += cutInlines(cell);
        }
    }
    return cut;
}

}  // namespace

std::string decodeEntity(std::string_view e) {
    static const struct {
        const char* name;
        unsigned long cp;
    } kNamed[] = {
        {"&amp;", '&'},      {"&lt;", '<'},       {"&gt;", '>'},       {"&quot;", '"'},
        {"&apos;", '\''},    {"&nbsp;", 0xA0},    {"&copy;", 0xA9},    {"&reg;", 0xAE},
        {"&trade;", 0x2122}, {"&hellip;", 0x2026}, {"&mdash;", 0x2014}, {"&ndash;", 0x2013},
        {"&laquo;", 0xAB},   {"&raquo;", 0xBB},   {"&deg;", 0xB0},     {"&times;", 0xD7},
        {"&rarr;", 0x2192},  {"&larr;", 0x2190},  {"&middot;", 0xB7},  {"&bull;", 0x2022},
    };
    std::string out;
    // With "&#x41;" the digits start at 3 and are 6 - 4 = 2 long: "41", which gives "A". "&#x;"
    // leaves no digits and stays as written.
    if (e.size() > 3 && e[0] == '&' && e[1] == '#' && e.back() == ';') {
        const bool hex = e[2] == 'x' || e[2] == 'X';
        const std::string digits(e.substr(hex ? 3 : 2, e.size() - (hex ? 4 : 3)));
        char* end = nullptr;
        const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        // All digits must be consumed, so "&#6z;" stays as written. A number too large for strtoul
        // comes back as ULONG_MAX, which appendUtf8 turns into U+FFFD.
        if (!digits.empty() && end && *end == 0) {
            appendUtf8(out, cp);
            return out;
        }
    }
    for (const auto& n : kNamed) {
        if (e == n.name) {
            appendUtf8(out, n.cp);
            return out;
        }
    }
    return std::string(e);
}

bool readMarkdown(std::string_view text, std::vector<Block>& blocks, std::string& reason,
                  std::size_t* cut) {
    // This bound also keeps the size within MD_SIZE, to which it is cast below.
    if (text.size() > std::size_t{1} << 30) {
        reason = "larger than 1 GB";
        return false;
    }
    if (const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        lines > kManualLinesMax) {
        reason = std::to_string(lines) + " lines: more than a card file holds (" +
                 std::to_string(kManualLinesMax) + ")";
        return false;
    }
    TreeBuilder b(blocks);
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_DIALECT_GITHUB;
    parser.enter_block = [](MD_BLOCKTYPE t, void* d, void* u) {
        return builder(u).enterBlock(t, d);
    };
    parser.leave_block = [](MD_BLOCKTYPE t, void*, void* u) { return builder(u).leaveBlock(t); };
    parser.enter_span = [](MD_SPANTYPE t, void* d, void* u) { return builder(u).enterSpan(t, d); };
    parser.leave_span = [](MD_SPANTYPE t, void*, void* u) { return builder(u).leaveSpan(t); };
    parser.text = [](MD_TEXTTYPE t, const MD_CHAR* s, MD_SIZE n, void* u) {
        return builder(u).text(t, std::string_view(s, n));
    };
    // A nonzero result comes from a callback that stopped the walk or from md4c itself; tooLarge()
    // tells which. On failure neither blocks nor cut has been changed.
    if (md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &b) != 0) {
        reason =
            b.tooLarge()
                ? "its text expands past " + std::to_string(kTextMax >> 20) +
                      " MB (links by reference used many times over): more than a card file holds"
                : "the Markdown reader ran out of memory";
        return false;
    }
    b.finish();
    // Cutting waits for the whole tree, because a word may arrive in several pieces and has its
    // full length only once they are joined.
    const std::size_t cutHere = cutBlocks(blocks);
    if (cut) *cut = cutHere;
    return true;
}

}  // namespace lv::import::md
