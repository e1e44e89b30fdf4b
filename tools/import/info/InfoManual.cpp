/*
 * Turns the bytes of an info manual into nodes, anchors and directory entries. readManual cuts the
 * main file at its separators, takes the tables and the encoding from sections known by their
 * first line, and collects the nodes from that file or from the parts its indirect table names.
 * The nodes are first views into the raw file data, which must outlive them; conversion to UTF-8
 * comes last, because anchors are placed by byte offsets in the raw text. readNodeNames stops at a
 * tag table and falls back on readManual without one.
 */
#include "tools/import/info/InfoManual.h"

#include <strings.h>

#include <algorithm>
#include <map>

#include "tools/common/TextLines.h"
#include "tools/common/Utf8.h"
#include "tools/import/common/CompressedFile.h"
#include "tools/import/common/ImportLimits.h"
#include "tools/import/common/Transliterate.h"
#include "tools/import/info/InfoFiles.h"
#include "tools/import/info/internal/References.h"

namespace lv::import::info {
namespace {

// A part of a file after a separator (^_ newline, form feeds allowed around the ^_).
struct Section {
    std::size_t at = 0;      // offset of the ^_ in its file
    std::string_view text;   // from the line after the separator to the next one
};

// Views into the data given to splitSections, valid only while that string lives unchanged.
struct Split {
    std::string_view preamble;
    std::vector<Section> sections;
};

// Each separator closes the piece before it, and a last pass with i at npos closes the piece up to
// the end. For "ab\n^_\nN\n" the preamble is "ab\n" and the one section has at 3 and text "N\n".
// Without a separator all of the data is preamble.
Split splitSections(std::string_view data) {
    Split out;
    std::size_t textStart = 0, sepAt = 0;
    bool inSection = false;
    for (std::size_t i = data.find('\x1f'); ; i = data.find('\x1f', i + 1)) {
        std::size_t after = i;
        bool isSeparator = false;
        if (i != std::string_view::npos) {
            after = i + 1;
            if (after < data.size() && data[after] == '\f') ++after;
            if (after < data.size() && data[after] == '\r') ++after;
            // A ^_ at the very end counts too and opens an empty section, which collectNodes
            // passes over.
            isSeparator = after >= data.size() || data[after] == '\n';
            // A ^_ within a line is ordinary text; textStart stays, so the piece goes on across
            // it.
            if (!isSeparator) continue;
            if (after < data.size()) ++after;
        }
        const std::size_t end = i == std::string_view::npos ? data.size() : i;
        std::string_view text = data.substr(textStart, end - textStart);
        if (!text.empty() && text.back() == '\f') text.remove_suffix(1);
        if (inSection) out.sections.push_back({sepAt, text});
        else out.preamble = text;
        if (i == std::string_view::npos) break;
        inSection = true;
        sepAt = i;
        textStart = after;
    }
    return out;
}

std::string_view firstLine(std::string_view text) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool startsWithNoCase(std::string_view text, const char* word) {
    const std::size_t n = std::char_traits<char>::length(word);
    return text.size() >= n && ::strncasecmp(text.data(), word, n) == 0;
}

struct Tag {
    bool anchor = false;
    std::string name;
    long long pos = 0;
};

std::vector<Tag> readTagTable(std::string_view text) {
    std::vector<Tag> tags;
    for (const auto l : tool::splitLines(text)) {
        const bool node = startsWithNoCase(l, "Node:");
        if (!node && !startsWithNoCase(l, "Ref:")) continue;
        // The last DEL is the tag's own, since a quoted name has two before it. From "Ref: ^?a,
        // b^?^?120" the name comes out as "a, b" and the position as 120.
        const auto del = l.rfind('\x7f');
        if (del == std::string_view::npos) continue;
        Tag t;
        t.anchor = !node;
        std::string_view name = l.substr(node ? 5 : 4, del - (node ? 5 : 4));
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        // A name in DEL characters: the tag's own DEL follows the closing one.
        if (name.size() >= 2 && name.front() == '\x7f' && name.back() == '\x7f')
            name = name.substr(1, name.size() - 2);
        t.name = std::string(name);
        t.pos = std::atoll(std::string(l.substr(del + 1)).c_str());
        tags.push_back(std::move(t));
    }
    return tags;
}

struct IndirectEntry {
    std::string file;
    long long pos = 0;
};

std::vector<IndirectEntry> readIndirect(std::string_view text) {
    std::vector<IndirectEntry> out;
    for (const auto l : tool::splitLines(text)) {
        // The last colon divides, so a file name may hold colons itself: "a:b-1: 300" gives file
        // "a:b-1" and position 300.
        const auto colon = l.rfind(':');
        if (colon == std::string_view::npos || startsWithNoCase(l, "Indirect:")) continue;
        const std::string pos(l.substr(colon + 1));
        if (pos.find_first_of("0123456789") == std::string::npos) continue;
        out.push_back({std::string(l.substr(0, colon)), std::atoll(pos.c_str())});
    }
    // The table is in order of position; a wrong order must not reorder nodes.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.pos < b.pos; });
    return out;
}

std::string declaredCoding(std::string_view text) {
    for (const auto l : tool::splitLines(text)) {
        if (!startsWithNoCase(l, "coding:")) continue;
        std::string c(l.substr(7));
        c.erase(0, c.find_first_not_of(" \t"));
        // For a value of blanks alone the line above has emptied c, and npos + 1 wraps to 0, which
        // erase accepts.
        c.erase(c.find_last_not_of(" \t") + 1);
        for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return c;
    }
    return {};
}

bool validUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const auto one = tool::utf8Decode(text, i);
        if (one.length == 0) return false;
        i += one.length;
    }
    return true;
}

enum class Coding { utf8, latin1, latin9 };

// Names are compared in lower case, as declaredCoding returns them. ASCII is read as UTF-8, of
// which it is a part. ISO-8859-1 is the last resort because every byte has a meaning in it; only a
// declared but unknown name earns a warning.
Coding codingOf(const std::string& name, std::string_view sample,
                std::vector<std::string>& warnings) {
    if (name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii")
        return Coding::utf8;
    if (name == "iso-8859-1" || name == "latin-1" || name == "latin1" || name == "iso-latin-1")
        return Coding::latin1;
    if (name == "iso-8859-15" || name == "latin-9" || name == "latin9" || name == "iso-latin-9")
        return Coding::latin9;
    // No declaration (older manuals) or one we do not know: UTF-8 when the text is.
    const bool utf8 = validUtf8(sample);
    if (!name.empty()) {
        warnings.push_back("unknown encoding '" + name + "', read as " +
                           (utf8 ? "UTF-8" : "ISO-8859-1"));
    }
    return utf8 ? Coding::utf8 : Coding::latin1;
}

std::string toUtf8(std::string_view text, Coding c) {
    switch (c) {
    case Coding::utf8: return std::string(text);
    case Coding::latin1: return latin1ToUtf8(text);
    case Coding::latin9: return latin9ToUtf8(text);
    }
    return std::string(text);
}

// A node as found, before its text is brought to UTF-8.
struct FoundNode {
    NodeHeader header;
    std::string_view text;
    std::string_view fromSeparator;  // the section with its separator, for placing anchors
};

// data must be the very string that split was made from: the section's end is found by subtracting
// pointers into it.
void collectNodes(const Split& split, std::string_view data, std::vector<FoundNode>& out) {
    for (const auto& s : split.sections) {
        const auto head = firstLine(s.text);
        NodeHeader h;
        // Tables and local variables have no Node field and drop out here.
        if (!parseNodeHeader(head, h)) continue;
        // A header at the end of the data has no newline after it; min then leaves an empty body,
        // where substr would throw.
        const std::size_t bodyAt = std::min(s.text.size(), head.size() + 1);
        FoundNode n{std::move(h), s.text.substr(bodyAt), {}};
        const std::size_t sectionEnd =
            static_cast<std::size_t>(s.text.data() - data.data()) + s.text.size();
        n.fromSeparator = data.substr(s.at, sectionEnd - s.at);
        out.push_back(std::move(n));
    }
}

// Each anchor lies in the node whose tag comes last at or before it, as many
// lines into it as the bytes between the two tags hold. Offsets between tags
// stay right where the whole table is shifted, which the format allows.
void placeAnchors(const std::vector<Tag>& tags, const std::vector<FoundNode>& nodes, Manual& out) {
    std::map<std::string, std::size_t> byName;
    // emplace keeps the first node of a name, so anchors under a repeated name go to that one.
    for (std::size_t i = 0; i < nodes.size(); ++i) byName.emplace(nodes[i].header.node, i);
    const Tag* host = nullptr;
    std::vector<const Tag*> sorted;
    for (const auto& t : tags) sorted.push_back(&t);
    // Stable, so that tags at one position keep the table's order and a node listed before its
    // anchor stays its host.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Tag* a, const Tag* b) { return a->pos < b->pos; });
    for (const Tag* t : sorted) {
        if (!t->anchor) {
            host = t;
            continue;
        }
        // An anchor before the first node tag has no host and is dropped; one with the name of a
        // node would be ambiguous, and the node wins.
        if (!host || byName.count(t->name)) continue;
        const auto it = byName.find(host->name);
        if (it == byName.end()) continue;
        const auto& text = nodes[it->second].fromSeparator;
        const auto delta =
            static_cast<std::size_t>(std::clamp<long long>(t->pos - host->pos, 0, 1LL << 40));
        const std::string_view before = text.substr(0, std::min(delta, text.size()));
        const auto newlines =
            static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        // The separator's line and the header line come before the text.
        out.anchors.push_back({t->name, it->second, newlines >= 2 ? newlines - 2 : 0});
    }
}

std::string readError(const std::string& path, const std::string& reason) {
    return path + ": " + reason;
}

}  // namespace

// Tables are read before nodes, since the indirect table decides which files hold them. After a
// failure out may be partly filled.
bool readManual(const std::string& path, Manual& out, std::string& reason) {
    out = Manual{};
    out.name = manualName(path);
    std::string main;
    if (!readMaybeCompressed(path, main, reason)) return reason = readError(path, reason), false;
    out.files.push_back(path);
    const Split mainSplit = splitSections(main);

    std::vector<IndirectEntry> indirect;
    std::vector<Tag> tags;
    std::string coding;
    for (const auto& s : mainSplit.sections) {
        const auto head = firstLine(s.text);
        if (startsWithNoCase(head, "Indirect:")) indirect = readIndirect(s.text);
        else if (startsWithNoCase(head, "Tag Table:")) tags = readTagTable(s.text);
        else if (startsWithNoCase(head, "Local Variables:")) coding = declaredCoding(s.text);
    }
    out.encoding = coding;

    std::vector<std::string> subfiles;  // kept alive: the nodes view into them
    std::vector<Split> subSplits;
    subfiles.reserve(indirect.size());
    std::size_t total = main.size();
    for (const auto& e : indirect) {
        const std::string sub = findSubfile(path, e.file);
        std::string data;
        if (sub.empty())
            return reason = readError(path, "its part " + e.file + " is missing"), false;
        if (!readMaybeCompressed(sub, data, reason)) return reason = readError(sub, reason), false;
        // The limit of a file holds for the whole manual (a table may name one part many times).
        if ((total += data.size()) > kSourceMax)
            return reason = readError(path, "larger than " + std::to_string(kSourceMax >> 20) +
                                                " MB with its parts"),
                   false;
        out.files.push_back(sub);
        subfiles.push_back(std::move(data));
    }
    std::vector<FoundNode> found;
    // A split manual's main file supplies only tables, encoding and preamble; nodes in it are not
    // collected.
    if (indirect.empty()) {
        collectNodes(mainSplit, main, found);
    } else {
        // The views are taken only now that subfiles no longer grows, as moving a short string
        // moves its characters. The temporary Split may go at once: its views point into data, not
        // into itself.
        for (const auto& data : subfiles) collectNodes(splitSections(data), data, found);
    }
    if (found.empty()) return reason = readError(path, "no node found: not an info file"), false;
    std::size_t lines = 0;
    for (const auto& n : found)
        lines += static_cast<std::size_t>(std::count(n.text.begin(), n.text.end(), '\n'));
    if (lines > kManualLinesMax) {
        reason = readError(path, std::to_string(lines) + " lines: more than a card file holds (" +
                                     std::to_string(kManualLinesMax) + ")");
        return false;
    }
    // Must come before conversion: tag names and nodes are compared as raw bytes, and distances
    // count bytes of the file (an é is one byte in ISO-8859-1 and two in UTF-8). The node index
    // stays right because the loop below adds one RawNode for each found node, in order.
    placeAnchors(tags, found, out);

    std::string sample;
    for (const auto& n : found) {
        sample.append(n.text.substr(0, 4096));
        if (sample.size() > 256 * 1024) break;
    }
    const Coding c = codingOf(coding, sample, out.warnings);
    const auto convert = [&](const std::string& s) { return toUtf8(s, c); };
    const auto convertId = [&](NodeId id) {
        id.manual = convert(id.manual);
        id.node = convert(id.node);
        return id;
    };
    std::size_t cut = 0;
    for (auto& n : found) {
        RawNode r;
        r.header.file = convert(n.header.file);
        r.header.node = convert(n.header.node);
        r.header.next = convertId(n.header.next);
        r.header.prev = convertId(n.header.prev);
        r.header.up = convertId(n.header.up);
        r.text = toUtf8(n.text, c);
        cut += cutLongLines(r.text);
        out.nodes.push_back(std::move(r));
    }
    if (cut > 0) out.warnings.push_back(cutWarning(cut));
    for (auto& a : out.anchors) a.name = convert(a.name);
    out.dirSections = readDirEntries(toUtf8(mainSplit.preamble, c), false);
    return true;
}

// With a tag table only the main file is read, even for a split manual; the parts are opened only
// by the fallback.
std::set<std::string> readNodeNames(const std::string& path) {
    std::set<std::string> names;
    std::string main, reason;
    if (!readMaybeCompressed(path, main, reason)) return names;
    const Split split = splitSections(main);
    bool tagged = false;
    for (const auto& s : split.sections) {
        if (!startsWithNoCase(firstLine(s.text), "Tag Table:")) continue;
        for (auto& t : readTagTable(s.text)) names.insert(std::move(t.name));
        tagged = true;
    }
    if (tagged) return names;
    Manual m;
    if (!readManual(path, m, reason)) return names;
    for (const auto& n : m.nodes) names.insert(n.header.node);
    for (const auto& a : m.anchors) names.insert(a.name);
    return names;
}

// Goes line by line and keeps the current section title; a section is made when an entry needs it,
// so a heading alone adds none. Entries before any heading go under an empty title.
std::vector<DirSection> readDirEntries(const std::string& text, bool dirFile) {
    std::vector<DirSection> out;
    bool inEntries = false;  // preamble: between START- and END-INFO-DIR-ENTRY
    bool inMenu = false;     // dir file: after "* Menu:"
    bool continuing = false; // an indented line goes on with the last entry's description
    std::string section;
    // Sections of one title are merged. The reference holds only until the next push_back into
    // out, so use it at once.
    const auto sectionFor = [&]() -> DirSection& {
        for (auto& s : out) {
            if (s.title == section) return s;
        }
        out.push_back({section, {}, false});
        return out.back();
    };
    for (const std::string_view l : tool::splitLines(text)) {
        if (!dirFile) {
            if (startsWithNoCase(l, "INFO-DIR-SECTION")) {
                section = std::string(l.substr(16));
                section.erase(0, section.find_first_not_of(" \t"));
                continue;
            }
            if (l.rfind("START-INFO-DIR-ENTRY", 0) == 0) inEntries = true;
            if (l.rfind("END-INFO-DIR-ENTRY", 0) == 0) inEntries = continuing = false;
            if (!inEntries) continue;
        } else if (!inMenu) {
            inMenu = startsWithNoCase(l, "* Menu:");
            continue;
        }
        Reference r;
        if (readMenuEntry(l, true, r)) {
            DirEntry e;
            e.label = r.label;
            e.file = manualName(r.target.manual);
            // Top and no node at all are stored alike, as an empty keyword.
            e.keyword = r.target.node == "Top" ? std::string() : r.target.node;
            std::string rest(l.substr(std::min(l.size(), r.end + 1)));
            rest.erase(0, rest.find_first_not_of(" \t."));
            e.description = rest;
            // An entry without a file is dropped, and its indented lines with it.
            continuing = !e.file.empty();
            if (continuing) sectionFor().entries.push_back(std::move(e));
        } else if (!l.empty() && (l[0] == ' ' || l[0] == '\t')) {
            std::string more(l);
            more.erase(0, more.find_first_not_of(" \t"));
            if (continuing && !more.empty()) {
                auto& d = sectionFor().entries.back().description;
                d += (d.empty() ? "" : " ") + more;
            }
        } else {
            // An empty line ends a description but keeps the section.
            continuing = false;
            if (dirFile && !l.empty() && l[0] != '*') section = std::string(l);
        }
    }
    return out;
}

}  // namespace lv::import::info
