#include "tools/import/info/internal/IndexEntries.h"

#include <optional>
#include <string_view>

#include "tools/common/TextLines.h"

namespace lv::import::info {
namespace {

constexpr char kDel = '\x7f';
const std::string kIndexMarker("\0\b[index\0\b]", 11);
// An entry runs over at most this many further lines.
constexpr int kMaxJoins = 3;

bool blank(char c) { return c == ' ' || c == '\t'; }

// "(line N)" ending s (blanks after it allowed): N, and s cut before it.
std::optional<std::size_t> lineNumberAtEnd(std::string_view& s) {
    std::string_view t = tool::trimmed(s, tool::kBlanks);
    if (t.empty() || t.back() != ')') return std::nullopt;
    t.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < t.size() && t[t.size() - 1 - digits] >= '0' && t[t.size() - 1 - digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 9) return std::nullopt;
    const std::string_view number = t.substr(t.size() - digits);
    t.remove_suffix(digits);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    if (t.size() < 5 || t.substr(t.size() - 5) != "(line") return std::nullopt;
    t.remove_suffix(5);
    std::size_t n = 0;
    for (char c : number) n = n * 10 + static_cast<std::size_t>(c - '0');
    s = t;
    return n;
}

// The node part: "(manual)node", "node" or a name in DEL characters.
NodeId nodeOf(std::string_view part) {
    part = tool::trimmed(part, tool::kBlanks);
    std::size_t at = 0;
    return readNodeId(part, at, "");
}

// TERM: NODE (the period and line number gone) split at the colon that ends the
// term. A node name holds no colon unless it is quoted, so that is the last one;
// but a colon inside an unquoted node name that the manual has (a sloppy writer)
// is passed over when the part after an earlier colon names a node.
bool splitEntry(std::string_view rest, const KnownNode& known, IndexEntry& out) {
    rest = tool::trimmed(rest, tool::kBlanks);
    if (!rest.empty() && rest.front() == kDel) {
        const auto close = rest.find(kDel, 1);
        if (close == std::string_view::npos) return false;
        std::string_view after = tool::trimmed(rest.substr(close + 1), tool::kBlanks);
        if (after.empty() || after.front() != ':') return false;
        out.label = std::string(rest.substr(1, close - 1));
        out.target = nodeOf(after.substr(1));
        return !out.label.empty() && !out.target.empty();
    }
    if (rest.size() >= 2 && rest.back() == kDel) {
        std::size_t at = rest.rfind(kDel, rest.size() - 2);
        if (at == std::string_view::npos) return false;
        std::string_view before = tool::trimmed(rest.substr(0, at), tool::kBlanks);
        if (!before.empty() && before.back() == ')') {  // "(manual)" before the name
            const auto open = before.rfind('(');
            if (open == std::string_view::npos) return false;
            at = open;
            before = tool::trimmed(before.substr(0, open), tool::kBlanks);
        }
        if (before.empty() || before.back() != ':') return false;
        out.label = std::string(tool::trimmed(before.substr(0, before.size() - 1), tool::kBlanks));
        out.target = nodeOf(rest.substr(at));
        return !out.label.empty() && !out.target.empty();
    }
    std::optional<std::size_t> chosen;
    for (std::size_t c = rest.rfind(':'); c != std::string_view::npos && c > 0;
         c = rest.rfind(':', c - 1)) {
        const NodeId node = nodeOf(rest.substr(c + 1));
        if (node.empty()) continue;
        if (!chosen) chosen = c;
        if (node.manual.empty() && known(node.node)) {
            chosen = c;
            break;
        }
    }
    if (!chosen) return false;
    out.label = std::string(tool::trimmed(rest.substr(0, *chosen), tool::kBlanks));
    out.target = nodeOf(rest.substr(*chosen + 1));
    return !out.label.empty();
}

}  // namespace

bool isIndexNode(const std::string& nodeText) {
    return nodeText.find(kIndexMarker) != std::string::npos;
}

std::vector<IndexEntry> readIndexEntries(const std::string& nodeText, const KnownNode& known) {
    std::vector<IndexEntry> out;
    if (!isIndexNode(nodeText)) return out;
    const std::vector<std::string_view> lines = tool::splitLines(nodeText);
    bool inMenu = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        if (!inMenu) {
            inMenu = l.substr(0, 7) == "* Menu:" || l.substr(0, 7) == "* menu:";
            continue;
        }
        if (l.substr(0, 2) != "* ") continue;
        // The entry, joined with the lines it runs over until its "(line N)".
        std::string joined(l);
        std::string_view entry = joined;
        std::optional<std::size_t> number = lineNumberAtEnd(entry);
        for (std::size_t k = i + 1; !number && k < lines.size() && k - i <= kMaxJoins; ++k) {
            const std::string_view next = tool::trimmed(lines[k], tool::kBlanks);
            if (next.empty() || lines[k].substr(0, 2) == "* ") break;
            joined += ' ';
            joined += next;
            entry = joined;
            number = lineNumberAtEnd(entry);
        }
        if (!number) entry = std::string_view(joined).substr(0, l.size());
        std::string_view rest = tool::trimmed(entry.substr(2), tool::kBlanks);
        if (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
        IndexEntry e;
        if (!splitEntry(rest, known, e)) continue;
        // makeinfo counts the header line as line 1: line 2 is the first of the text.
        e.line = number && *number >= 2 ? *number - 2 : 0;
        out.push_back(std::move(e));
    }
    return out;
}

std::string indexWord(const std::string& label) {
    const auto lt = label.rfind(" <");
    if (lt != std::string::npos && label.back() == '>' &&
        label.find_first_not_of("0123456789", lt + 2) == label.size() - 1 &&
        lt + 2 < label.size() - 1)
        return label.substr(0, lt);
    return label;
}

}  // namespace lv::import::info
