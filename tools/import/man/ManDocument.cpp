#include "tools/import/man/internal/ManDocument.h"

#include <algorithm>
#include <set>

#include "tools/common/TextLines.h"
#include "tools/import/common/LineFit.h"
#include "tools/import/man/internal/ManOptions.h"
#include "tools/import/man/internal/ManReferences.h"
#include "tools/import/man/internal/ManSections.h"

namespace lv::import::man {
namespace {

constexpr std::size_t kContentsWidth = 78;
// A wider line is no table but text the formatter could not break (blanks
// that must not break): it is filled at its blanks, so that it fits a card.
// So is a line wider than a card in a synopsis, which holds no table (an
// option's group joined by blanks that must not break), and a line of one
// word, which no table's row is.
constexpr std::size_t kLineColumnsMax = 256;
constexpr std::size_t kFillWidth = 78;

struct LinkPiece {
    std::size_t begin = 0;
    std::size_t end = 0;
    LinkTarget target;
};

Line lineWithLinks(const std::string& text, std::vector<LinkPiece> pieces) {
    std::sort(pieces.begin(), pieces.end(),
              [](const auto& a, const auto& b) { return a.begin < b.begin; });
    Line line;
    std::size_t at = 0;
    for (auto& p : pieces) {
        if (p.begin < at) continue;  // overlapping: the first wins
        line.text(std::string_view(text).substr(at, p.begin - at));
        line.link(std::string_view(text).substr(p.begin, p.end - p.begin), std::move(p.target));
        at = p.end;
    }
    line.text(std::string_view(text).substr(at));
    return line;
}

// The NAME section's text: "ls - list directory contents", perhaps over
// several lines; mandoc writes an em dash.
void pageNames(const ManSection& name, std::vector<std::string>& names, std::string& description) {
    std::string text;
    for (std::size_t i = 1; i < name.lines.size(); ++i) {
        const std::string t(tool::trimmed(name.lines[i], tool::kSpaces));
        if (t.empty()) break;
        if (!text.empty()) text += ' ';
        text += t;
    }
    std::size_t dash = std::string::npos, dashLen = 0;
    for (const char* d : {" - ", " \xe2\x80\x94 ", " \xe2\x80\x90 ", " \xe2\x88\x92 "}) {
        const auto at = text.find(d);
        if (at != std::string::npos && at < dash) {
            dash = at;
            dashLen = std::string_view(d).size();
        }
    }
    if (dash == std::string::npos) return;
    description = text.substr(dash + dashLen);
    std::string list = text.substr(0, dash);
    std::size_t at = 0;
    while (at <= list.size()) {
        auto comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        const std::string n(
            tool::trimmed(std::string_view(list).substr(at, comma - at), tool::kSpaces));
        if (!n.empty()) names.push_back(n);
        at = comma + 1;
    }
}

std::string uniqueName(const std::string& wanted, std::set<std::string>& taken) {
    std::string name = wanted;
    for (int n = 2; !taken.insert(name).second; ++n) name = wanted + " (" + std::to_string(n) + ")";
    return name;
}

// The sections as links, filled into lines below the NAME section.
void addContents(Node& first, const std::vector<Node>& nodes) {
    if (nodes.size() < 3) return;
    first.body.emplace_back();
    Line line;
    line.text("Sections:");
    std::size_t used = 9;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const std::string& n = nodes[i].name;
        if (used + 2 + n.size() > kContentsWidth) {
            first.body.push_back(std::move(line));
            line = Line{};
            line.text("         ");
            used = 9;
        }
        line.text("  ").link(n, LinkTarget::local(n));
        used += 2 + n.size();
    }
    first.body.push_back(std::move(line));
}

std::size_t indentOf(const std::string& l) {
    const auto i = l.find_first_not_of(' ');
    return i == std::string::npos ? std::string::npos : i;
}

std::size_t columns(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The line filled at its blanks into lines of the fill width, each indented
// as the line was; a word wider than that is cut where it reads best.
void fillOverlong(const std::string& line, std::vector<std::string>& out) {
    const std::size_t indent = indentOf(line);
    const std::string margin(indent, ' ');
    const std::size_t room = kFillWidth > indent + 20 ? kFillWidth - indent : 20;
    std::string current;
    const auto flush = [&] {
        if (!current.empty()) out.push_back(margin + current);
        current.clear();
    };
    std::size_t at = indent;
    while (at < line.size()) {
        const auto end = std::min(line.find(' ', at), line.size());
        std::string_view word(line.data() + at, end - at);
        while (columns(word) > room) {
            flush();
            const std::size_t cut = wordCut(word, room);
            out.push_back(margin + std::string(word.substr(0, cut)));
            word.remove_prefix(cut);
        }
        if (!word.empty()) {
            if (!current.empty() && columns(current) + 1 + columns(word) > room) flush();
            if (!current.empty()) current += ' ';
            current += word;
        }
        at = end + 1;
    }
    flush();
}

// A line of one word with a letter or digit in it: a rule of a table has none.
bool oneWord(const std::string& line) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.find(' ', start) != std::string::npos) return false;
    return std::any_of(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

void fitSection(ManSection& section) {
    const bool synopsis = section.heading == "SYNOPSIS";
    std::vector<std::string> out;
    for (const auto& l : section.lines) {
        const std::size_t width = columns(l);
        if (width > kLineColumnsMax || (width > kFillWidth && (synopsis || oneWord(l))))
            fillOverlong(l, out);
        else out.push_back(l);
    }
    section.lines = std::move(out);
}

// A line the formatter kept within the card's width that a stand-in makes
// wider ("(C)" for the copyright sign) wraps as its paragraph does, continued
// at the next line's indentation. A wider one is preformatted (a table or an
// example wider than the page) and scrolls sideways.
void markFit(Line& line, const std::vector<std::string>& lines, std::size_t i) {
    if (columns(lines[i]) > kFillWidth) return;
    line.fit = Line::Fit::wrap;
    if (i + 1 < lines.size() && indentOf(lines[i + 1]) != std::string::npos)
        line.hang = static_cast<int>(indentOf(lines[i + 1]));
}

}  // namespace

ManDocument manDocument(const std::string& title, const std::string& self,
                        const std::vector<std::string>& lines, const PageCardFile& cardFile) {
    ManDocument out;
    Document& doc = out.doc;
    doc.title = title;
    ManParts parts = splitManPage(lines);
    for (auto& section : parts.sections) fitSection(section);
    std::set<std::string> taken;
    const PageExists exists = [&](std::string_view n, std::string_view s) {
        return !cardFile(n, s).empty();
    };
    std::vector<std::string> names;
    for (const auto& section : parts.sections) {
        Node node;
        node.name = uniqueName(section.heading.empty() ? title : section.heading, taken);
        const std::size_t nodeIndex = doc.nodes.size();
        if (section.heading == "NAME" && names.empty()) pageNames(section, names, out.description);

        std::vector<std::vector<LinkPiece>> links(section.lines.size());
        for (auto& ref : findManReferences(section.lines, exists)) {
            const std::string file = cardFile(ref.name, ref.section);
            if (file.empty()) {
                ++doc.unresolved;
                continue;
            }
            // A page's references to itself lead to its first card.
            const LinkTarget target =
                file == self ? LinkTarget::at({0, 0}) : LinkTarget::other(file);
            for (const auto& p : ref.pieces) links[p.line].push_back({p.begin, p.end, target});
        }
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            node.body.push_back(lineWithLinks(section.lines[i], std::move(links[i])));
            markFit(node.body.back(), section.lines, i);
        }

        // Each entry of a tagged list lands on its tag's line: an option as written
        // ("--all") and, for context help, as the word under the cursor ("all").
        if (section.heading != "NAME" && section.heading != "SYNOPSIS") {
            for (const auto& tag : findManOptions(section.lines)) {
                const Place at{nodeIndex, tag.line};
                for (const auto& e : tag.entries) doc.keywords.push_back({e, at, tag.tag, false});
                for (const auto& n : tag.names) {
                    if (isScreenWord(n)) doc.keywords.push_back({n, at, tag.tag, false});
                }
            }
        }
        doc.nodes.push_back(std::move(node));
    }
    if (doc.nodes.empty()) {
        Node empty;
        empty.name = title;
        empty.body.push_back(Line{}.text("(The formatter gave no text for this page.)"));
        doc.nodes.push_back(std::move(empty));
    }
    if (!parts.footer.empty()) {
        doc.nodes.back().body.emplace_back();
        doc.nodes.back().body.push_back(Line{}.text(parts.footer));
    }
    addContents(doc.nodes[0], doc.nodes);
    const std::string own = title.substr(0, title.find('('));
    if (std::find(names.begin(), names.end(), own) == names.end()) names.insert(names.begin(), own);
    for (const auto& n : names) {
        if (isScreenWord(n)) doc.keywords.push_back({n, {0, 0}, title, true});
    }
    return out;
}

}  // namespace lv::import::man
