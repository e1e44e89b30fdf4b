#include "tools/import/info/internal/References.h"

#include <algorithm>
#include <cctype>

#include "tools/common/TextLines.h"

namespace lv::import::info {
namespace {

constexpr char kDel = '\x7f';

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string withoutQuotes(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), kDel), s.end());
    return s;
}

// Where the node after "(manual)" at pos begins: past the parenthesis and any
// blanks ("(coreutils.info) ls invocation"); npos when it is not closed yet.
std::size_t afterManual(std::string_view text, std::size_t pos) {
    auto at = text.find(')', pos);
    if (at == std::string_view::npos) return at;
    ++at;
    while (at < text.size() && blank(text[at])) ++at;
    return at;
}

// Where a node name written without DEL quotes ends: at a comma or tab, or at
// a period that no letter or digit follows ("find.info" keeps its period).
std::size_t nodeEnd(std::string_view text, std::size_t pos) {
    for (std::size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == '\t') return i;
        if (c == '.' &&
            (i + 1 == text.size() || !std::isalnum(static_cast<unsigned char>(text[i + 1]))))
            return i;
    }
    return std::string_view::npos;
}

// The label and target after the lead-in ("* " or "*note "), from pos.
bool readReference(std::string_view text, std::size_t pos, bool atEnd, Reference& out) {
    while (pos < text.size() && blank(text[pos])) ++pos;
    if (pos >= text.size()) return out.complete = false, true;
    // The label as written: a name in DEL quotes, "(manual)" and a node in
    // DEL quotes (of "Name::"), or anything up to the colon.
    std::string_view label;
    if (text[pos] == kDel) {
        const auto close = text.find(kDel, pos + 1);
        if (close == std::string_view::npos) return out.complete = false, true;
        label = text.substr(pos, close + 1 - pos);
        pos = close + 1;
        if (pos >= text.size() || text[pos] != ':') return false;
    } else {
        std::size_t from = pos;
        if (text[pos] == '(') {
            const auto node = afterManual(text, pos);
            if (node == std::string_view::npos) return out.complete = false, true;
            from = node;
            if (from < text.size() && text[from] == kDel) {
                const auto close = text.find(kDel, from + 1);
                if (close == std::string_view::npos) return out.complete = false, true;
                from = close + 1;
            }
        }
        // A label that is one colon ("* ::  Node." of an index of punctuation).
        if (text.substr(from, 3) == ":: " && from == pos) ++from;
        const auto colon = text.find(':', from);
        if (colon == std::string_view::npos) return out.complete = false, true;
        label = text.substr(pos, colon - pos);
        pos = colon;
    }
    const std::string written(tool::trimmed(label, tool::kBlanksAndLineEnds));
    out.label = withoutQuotes(written);
    if (out.label.empty()) return false;
    ++pos;  // the ':'
    if (pos < text.size() && text[pos] == ':') {
        std::size_t at = 0;
        out.target = readNodeId(written, at, "");
        out.end = pos + 1;
        return out.complete = true, true;
    }
    std::size_t at = pos;
    while (at < text.size() && blank(text[at])) ++at;
    if (at >= text.size()) return out.complete = false, true;
    std::size_t idStart = at;
    if (text[at] == '(') {
        idStart = afterManual(text, at);
        if (idStart == std::string_view::npos) return out.complete = false, true;
    }
    if (idStart >= text.size() || text[idStart] != kDel) {
        const auto end = nodeEnd(text, idStart);
        if (end == std::string_view::npos && !atEnd) return out.complete = false, true;
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        std::size_t p = at;
        out.target = readNodeId(text.substr(0, stop), p, "");
        out.end = stop;
        return out.complete = true, true;
    }
    if (text.find(kDel, idStart + 1) == std::string_view::npos) return out.complete = false, true;
    out.target = readNodeId(text, at, ",.\t");
    out.end = at;
    return out.complete = true, true;
}

}  // namespace

bool readMenuEntry(std::string_view line, bool atEnd, Reference& out) {
    out = Reference{};
    if (line.size() < 3 || line[0] != '*' || line[1] != ' ') return false;
    return readReference(line, 2, atEnd, out);
}

std::size_t findCrossReference(std::string_view text, std::size_t pos, Reference& out) {
    for (;;) {
        const auto star = text.find('*', pos);
        if (star == std::string_view::npos) return star;
        pos = star + 1;
        if (text.substr(star + 1, 4) != "note" && text.substr(star + 1, 4) != "Note") continue;
        const std::size_t after = star + 5;
        // A blank or the end of the text must follow, so "*notebook" is passed over.
        if (after < text.size() && !blank(text[after])) continue;
        out = Reference{};
        if (after >= text.size()) return star;  // "*note" ends the line: incomplete
        // A rejected candidate does not end the search; it resumes just behind that star.
        if (readReference(text, after, false, out)) return star;
    }
}

}  // namespace lv::import::info
