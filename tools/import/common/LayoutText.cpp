/*
 * Turns a document's lines into the encoded symbols of a card file. layText takes the nodes in
 * order: LineMaker converts each line to code page 437 and resolves its links, fitLine breaks it
 * to the text width, and LaidText::keep stores the pieces encoded. Card numbers are not known yet,
 * so keep notes where each link to a place has its target, and appendLine fills in the numbers
 * when the line is copied out. appendLineSymbols encodes a line in one step when the numbers are
 * known already.
 */
#include "tools/import/common/LayoutText.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "base/LinkCommand.h"
#include "cardfile/CardWindow.h"
#include "cardfile/Format.h"
#include "codec/Compile.h"
#include "codec/HiddenText.h"
#include "tools/import/common/LineFit.h"

namespace lv::import {
namespace {

std::string lowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

void sortNames(std::vector<std::pair<std::string, Place>>& names) {
    // Stable, so that of two equal names the first one given wins.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Needs names sorted by sortNames. The search stops at the first of several equal names, which is
// the one given first.
const Place* lookUp(const std::vector<std::pair<std::string, Place>>& names,
                    const std::string& name) {
    const auto it =
        std::lower_bound(names.begin(), names.end(), name,
                         [](const auto& e, const std::string& n) { return e.first < n; });
    return it != names.end() && it->first == name ? &it->second : nullptr;
}

class LineMaker {
public:
    LineMaker(const PlaceNames& names, std::size_t nodeCount, LaidText& out)
        : names_(names), nodeCount_(nodeCount), out_(out) {}

    // The column state belongs to one line and runs on across its spans, since tab stops and
    // column gaps count from the start of the line, not of the span.
    LaidLine make(const Line& line) {
        LaidLine laid;
        column_ = 0;
        extra_ = 0;
        afterColumn_ = false;
        moved_ = false;
        for (const auto& span : line.spans) {
            LaidSpan s;
            s.text = shown(span.text);
            if (span.link && !s.text.empty() && resolve(*span.link, s)) {
                ++laid.links;
            } else {
                // resolve may have set another kind before it failed, so the kind is set back; the
                // words of a link that leads nowhere stay readable as plain text.
                s.kind = LaidSpan::Kind::text;
            }
            if (s.kind != LaidSpan::Kind::text ||
                s.text.find_first_not_of(' ') != std::string::npos)
                laid.blank = false;
            if (!s.text.empty()) laid.spans.push_back(std::move(s));
        }
        if (moved_) ++out_.chars.movedLines;
        return laid;
    }

private:
    // Code page 437 with tabs expanded to the stops of the whole line.
    std::string shown(const std::string& utf8) {
        std::string out;
        std::size_t start = 0;
        while (start <= utf8.size()) {
            const auto tab = utf8.find('\t', start);
            appendAligned(out,
                          std::string_view(utf8).substr(
                              start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            // From column 5 a tab makes 3 blanks, from column 8 a full 8.
            const std::size_t blanks = 8 - column_ % 8;
            out.append(blanks, ' ');
            column_ += blanks;
            extra_ = 0;  // the tab stop takes it up
            start = tab + 1;
        }
        return out;
    }

    // A stand-in wider than its character ("(C)" for one cell) would push what
    // follows: the next run of two or more blanks (a table's column gap, a
    // justified line's) gives up the extra cells, keeping one blank, and one
    // after a narrower stand-in takes the missing ones. A word after a column
    // gap that still stands off its column is counted.
    void appendAligned(std::string& out, std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            if (text[at] == ' ') {
                const std::size_t end = std::min(text.find_first_not_of(' ', at), text.size());
                std::ptrdiff_t run = static_cast<std::ptrdiff_t>(end - at);
                if (run >= 2) {
                    const std::ptrdiff_t taken = std::min(extra_, run - 1);
                    run -= taken;
                    extra_ -= taken;
                    afterColumn_ = afterColumn_ || column_ > 0;  // indentation sets no column
                }
                out.append(static_cast<std::size_t>(run), ' ');
                column_ += static_cast<std::size_t>(run);
                at = end;
                continue;
            }
            const std::size_t end = std::min(text.find(' ', at), text.size());
            const auto word = text.substr(at, end - at);
            if (afterColumn_ && extra_ != 0) moved_ = true;
            const std::size_t before = out.size();
            appendCp437(out, word, out_.chars);
            // A character of code page 437 is one byte and one cell, so bytes added are cells
            // added.
            const std::size_t made = out.size() - before;
            extra_ += static_cast<std::ptrdiff_t>(made) -
                      static_cast<std::ptrdiff_t>(displayColumns(word));
            column_ += made;
            at = end;
        }
    }

    // False leaves the span as plain text. Links to a name or a place that does not exist are
    // counted as unresolved; one to another file that gets no hidden text is not.
    bool resolve(const LinkTarget& t, LaidSpan& s) {
        switch (t.kind) {
        case LinkTarget::Kind::local:
            if (const Place* p = names_.find(t.name)) {
                s.kind = LaidSpan::Kind::place;
                s.place = *p;
                return true;
            }
            ++out_.unresolved;
            return false;
        case LinkTarget::Kind::place:
            if (t.place.node < nodeCount_) {
                s.kind = LaidSpan::Kind::place;
                s.place = t.place;
                return true;
            }
            ++out_.unresolved;
            return false;
        case LinkTarget::Kind::otherFile: {
            // The keyword goes into the hidden text and is not shown, so characters replaced in it
            // stay out of the stats.
            CharCounts ignored;
            s.kind = LaidSpan::Kind::hidden;
            s.hidden = otherFileLinkText(t.file, plainCp437(t.name, ignored));
            return !s.hidden.empty();
        }
        case LinkTarget::Kind::command:
            s.kind = LaidSpan::Kind::command;
            s.command = t.command;
            return true;
        }
        return false;
    }

    const PlaceNames& names_;
    std::size_t nodeCount_;
    LaidText& out_;
    std::size_t column_ = 0;
    std::ptrdiff_t extra_ = 0;   // cells the line is wider than its source so far
    bool afterColumn_ = false;   // a column gap has been passed
    bool moved_ = false;
};

// The symbols of the line's spans and its line end into b; placeTarget gives
// the card of a link to a place, told where in b its target goes.
using PlaceTarget = std::function<std::int16_t(const Place&, std::size_t targetAt)>;
void buildLine(TextBuilder& b, const LaidLine& line, const PlaceTarget& placeTarget) {
    for (const auto& s : line.spans) {
        switch (s.kind) {
        case LaidSpan::Kind::text: b.text(s.text); break;
        // The target stands one byte after the start of the link, so its offset is worked out
        // before the link is added to b.
        case LaidSpan::Kind::place: b.link(placeTarget(s.place, b.size() + 1), s.text); break;
        case LaidSpan::Kind::hidden: b.link(cmdOtherFile, s.text, s.hidden); break;
        case LaidSpan::Kind::command: b.link(s.command, s.text); break;
        }
    }
    b.lineEnd();
}

std::uint32_t storeOffset(std::size_t at) {
    if (at > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the laid-out text passes 4 GiB");
    return static_cast<std::uint32_t>(at);
}

}  // namespace

// A line is never split between blocks, because appendLine reads it as one run of bytes. When it
// does not fit in what is left of the current block, that rest stays unused.
std::uint32_t SymbolStore::add(const Symbols& line) {
    if (used_ + line.size() > kBlockSize) {
        // A line longer than a block (none is, after the importers' cut) has one of its own.
        blocks_.push_back(
            std::make_unique_for_overwrite<std::uint8_t[]>(std::max(kBlockSize, line.size())));
        used_ = 0;
    }
    // An offset counts each earlier block as kBlockSize, however much of it is filled: a line put
    // 100 bytes into the third block is at 2 * kBlockSize + 100.
    const std::uint32_t at = storeOffset((blocks_.size() - 1) * kBlockSize + used_);
    std::copy(line.begin(), line.end(), blocks_.back().get() + used_);
    used_ += line.size();
    return at;
}

KeptLine LaidText::keep(const LaidLine& line) {
    KeptLine k;
    // The links of this line are added to the shared list one after another from here, so a start
    // and a count are enough to find them again.
    k.placeLinks = storeOffset(placeLinks.size());
    TextBuilder b;
    buildLine(b, line, [&](const Place& p, std::size_t targetAt) {
        placeLinks.push_back({storeOffset(targetAt), p});
        // Zero holds the room of the target's two bytes until appendLine writes the card number
        // there.
        return std::int16_t{0};
    });
    const Symbols made = b.symbols();
    k.at = symbols.add(made);
    k.size = storeOffset(made.size());
    k.placeLinkCount = static_cast<std::uint16_t>(placeLinks.size() - k.placeLinks);
    k.links = line.links;
    std::size_t columns = 0;
    for (const auto& s : line.spans) columns += s.text.size();
    k.columns = static_cast<std::uint16_t>(std::min<std::size_t>(columns, 0xFFFF));
    k.blank = line.blank;
    return k;
}

// To be called once cardOf can tell the card of every place the line links to. The stored line
// itself is not changed, only the copy in out.
void LaidText::appendLine(Symbols& out, const KeptLine& line, const CardOfPlace& cardOf) const {
    const std::size_t first = out.size();
    const std::uint8_t* from = symbols.at(line.at);
    out.insert(out.end(), from, from + line.size);
    for (std::size_t i = line.placeLinks; i < line.placeLinks + line.placeLinkCount; ++i) {
        const auto target = static_cast<std::uint16_t>(cardOf(placeLinks[i].place));
        // Low byte first: card 301 is 0x012D and is written as 2D 01.
        out[first + placeLinks[i].at] = static_cast<std::uint8_t>(target & 0xFF);
        out[first + placeLinks[i].at + 1] = static_cast<std::uint8_t>(target >> 8);
    }
}

PlaceNames::PlaceNames(const Document& doc) {
    for (std::size_t i = 0; i < doc.nodes.size(); ++i)
        exact_.push_back({doc.nodes[i].name, {i, 0}});
    for (const auto& a : doc.anchors) {
        // An anchor in a node that does not exist is dropped, so a link to it counts as
        // unresolved. Nodes were added first and therefore win over anchors of the same name.
        if (a.second.node < doc.nodes.size()) exact_.push_back(a);
    }
    sortNames(exact_);
    // Taken from the sorted list, so of names that differ only in case the first in byte order
    // wins: "OPEN" finds "Open" before "open".
    for (const auto& [name, place] : exact_) folded_.push_back({lowerAscii(name), place});
    sortNames(folded_);
}

const Place* PlaceNames::find(const std::string& name) const {
    if (const Place* p = lookUp(exact_, name)) return p;
    return lookUp(folded_, lowerAscii(name));
}

std::string plainCp437(const std::string& utf8, CharCounts& counts) {
    // Before the code page, in which 09h is the glyph of a circle.
    std::string blanks = utf8;
    std::replace(blanks.begin(), blanks.end(), '\t', ' ');
    return toCp437(blanks, counts);
}

LaidText layText(Document& doc) {
    LaidText out;
    const auto width = static_cast<std::size_t>(cardTextWidthMax());
    // Gathered from the whole document before the first line is made, so that links to later nodes
    // resolve too.
    const PlaceNames names(doc);
    LineMaker maker(names, doc.nodes.size(), out);
    out.nodes.reserve(doc.nodes.size());
    for (auto& node : doc.nodes) {
        LaidNode laid;
        // Cut after the conversion, when a character is one byte and cannot be split.
        laid.title = plainCp437(node.name, out.chars).substr(0, format::kKeywordMax);
        for (const auto& l : node.head) {
            for (const auto& piece : fitLine(maker.make(l), l.fit, l.hang, width))
                laid.head.push_back(out.keep(piece));
        }
        laid.body.reserve(node.body.size());
        laid.firstLine.reserve(node.body.size());
        for (const auto& l : node.body) {
            // Places name lines of the source, which may break into several pieces. If the first
            // line gives three, the second has firstLine 3.
            laid.firstLine.push_back(storeOffset(laid.body.size()));
            for (const auto& piece : fitLine(maker.make(l), l.fit, l.hang, width))
                laid.body.push_back(out.keep(piece));
        }
        // Swapping with an empty vector gives the memory back at once, where clear() would keep
        // the buffer. The document shrinks as the laid-out text grows.
        std::vector<Line>().swap(node.head);
        std::vector<Line>().swap(node.body);
        out.nodes.push_back(std::move(laid));
    }
    return out;
}

// For a line that is not kept: cardOf is asked while the line is encoded, so it must know the
// cards already.
void appendLineSymbols(Symbols& out, const LaidLine& line, const CardOfPlace& cardOf) {
    TextBuilder b;
    buildLine(b, line, [&](const Place& p, std::size_t) { return cardOf(p); });
    const Symbols made = b.symbols();
    out.insert(out.end(), made.begin(), made.end());
}

}  // namespace lv::import
