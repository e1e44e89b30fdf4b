#include "tools/import/info/internal/NodeText.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <set>

#include "tools/common/TextLines.h"
#include "tools/import/info/internal/References.h"

namespace lv::import::info {
namespace {

// A reference runs over at most this many lines.
constexpr int kMaxJoins = 3;
// What may follow a reference with no blank between.
constexpr std::string_view kClosing = ".,;:!?)]}'\"";

const std::string kMarkStart("\0\b[", 3);
const std::string kMarkEnd("\0\b]", 3);

// The value of key="..." in an image marker, with \" and \\ unquoted.
std::optional<std::string> markerValue(const std::string& marker, const std::string& key) {
    const auto at = marker.find(key + "=\"");
    if (at == std::string::npos) return std::nullopt;
    std::string v;
    for (std::size_t i = at + key.size() + 2; i < marker.size() && marker[i] != '"'; ++i) {
        if (marker[i] == '\\' && i + 1 < marker.size()) ++i;
        v += marker[i] == '\n' ? ' ' : marker[i];
    }
    return v;
}

// Text without its markers: the index marker goes (and marks the node), an image
// shows its alt text, any other marker goes.
std::string withoutMarkers(const std::string& text, bool& index) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const auto start = text.find(kMarkStart, at);
        if (start == std::string::npos) break;
        const auto end = text.find(kMarkEnd, start + 3);
        if (end == std::string::npos) break;
        out.append(text, at, start - at);
        const std::string marker = text.substr(start + 3, end - start - 3);
        if (marker.rfind("index", 0) == 0) {
            index = true;
        } else if (marker.rfind("image", 0) == 0) {
            const auto alt = markerValue(marker, "alt");
            out += "[image: " +
                   (alt && !alt->empty() ? *alt : markerValue(marker, "src").value_or("")) + "]";
        }
        at = end + 3;
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::size_t indentOf(const std::string& s) {
    const auto n = s.find_first_not_of(" \t");
    return n == std::string::npos ? s.size() : n;
}

bool blankLine(const std::string& s) { return indentOf(s) == s.size(); }

// "see *note X" reads "see X": the reference shows its own "see" only where
// the text has none.
bool afterSee(const std::string& s, std::size_t star) {
    std::size_t end = star;
    while (end > 0 && s[end - 1] == ' ') --end;
    return end >= 3 && ::strncasecmp(s.c_str() + end - 3, "see", 3) == 0 &&
           (end == 3 || !std::isalpha(static_cast<unsigned char>(s[end - 4])));
}

// "(line 12)" in s from pos: the number, and where it begins and ends.
bool findLineNumber(const std::string& s, std::size_t from, std::size_t& start, std::size_t& end,
                    std::size_t& n) {
    start = s.find("(line", from);
    if (start == std::string::npos) return false;
    std::size_t i = start + 5;
    while (i < s.size() && s[i] == ' ') ++i;
    const std::size_t digits = i;
    n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        n = n * 10 + static_cast<std::size_t>(s[i++] - '0');
    if (i == digits || i >= s.size() || s[i] != ')') return false;
    end = i + 1;
    return true;
}

class Reader {
public:
    Reader(const std::string& text, const ResolveReference& resolve) : resolve_(resolve) {
        const std::string unmarked = withoutMarkers(text, out_.index);
        const auto lines = tool::splitLines(unmarked);
        raw_.assign(lines.begin(), lines.end());
        out_.lineOf.assign(raw_.size(), 0);
    }

    NodeText run() {
        bool inMenu = false;
        for (i_ = 0; i_ < raw_.size(); ++i_) {
            out_.lineOf[i_] = out_.lines.size();
            if (gone_.count(i_)) {
                out_.lineOf[i_] = out_.lines.empty() ? 0 : out_.lines.size() - 1;
                continue;
            }
            Line line;
            if (inMenu && raw_[i_].rfind("* ", 0) == 0 && menuEntry(line)) {
                out_.lines.push_back(std::move(line));
                continue;
            }
            if (::strncasecmp(raw_[i_].c_str(), "* Menu:", 7) == 0) inMenu = true;
            text(line, raw_[i_], 0);
            out_.lines.push_back(std::move(line));
        }
        return std::move(out_);
    }

private:
    // Joins the next line onto line i_ (its indentation dropped, one blank
    // between); false when there is none to join.
    bool joinNext(std::string& joined, std::size_t& next) {
        while (next < raw_.size() && gone_.count(next)) ++next;
        if (next >= raw_.size() || blankLine(raw_[next]) || next - i_ > kMaxJoins) return false;
        joined += ' ';
        joined += raw_[next].substr(indentOf(raw_[next]));
        return true;
    }

    // What the reference took of the joined lines is line i_; the rest of the
    // last joined line keeps its place (and its indentation), and lines it
    // used up wholly are gone.
    void keepRest(const std::string& joined, std::size_t taken, std::size_t lastJoined) {
        if (lastJoined == i_) return;
        std::string rest = joined.substr(taken);
        rest.erase(0, rest.find_first_not_of(' '));
        for (std::size_t k = i_ + 1; k < lastJoined; ++k) gone_.insert(k);
        if (rest.empty()) gone_.insert(lastJoined);
        else raw_[lastJoined] = std::string(indentOf(raw_[lastJoined]), ' ') + rest;
        raw_[i_] = joined.substr(0, taken);
    }

    bool menuEntry(Line& line) {
        std::string joined = raw_[i_];
        std::size_t next = i_ + 1, last = i_;
        Reference r;
        while (readMenuEntry(joined, false, r) && !r.complete) {
            if (!joinNext(joined, next)) break;
            last = next++;
        }
        if (!readMenuEntry(joined, last == i_ && next >= raw_.size(), r)) return false;
        if (!r.complete) readMenuEntry(joined, true, r);
        std::size_t numberStart = 0, numberEnd = 0, number = 0;
        if (out_.index) {
            // An index entry ends with "(line N)", which may be on a line of its own.
            while (!findLineNumber(joined, r.end, numberStart, numberEnd, number)) {
                if (!joinNext(joined, next)) break;
                last = next++;
            }
        }
        std::size_t taken = r.end;
        if (out_.index && numberEnd > 0) taken = numberEnd;
        else if (last != i_) taken = std::max(taken, joined.size());
        keepRest(joined, std::min(taken, joined.size()), last);
        const std::string& entry = raw_[i_];

        const auto labelAt = entry.find(r.label, 2);  // past "* ", which a label "*" would match
        const std::size_t labelEnd = labelAt == std::string::npos ? 2 : labelAt + r.label.size();
        line.text("* ");
        std::optional<std::size_t> targetLine;
        if (out_.index && numberEnd > 0) {
            // makeinfo counts the header as line 1 and names the line after the entry's
            targetLine = number >= 2 ? number - 2 : 0;
        }
        linkOrText(line, r.label, r.target, targetLine);
        if (out_.index && numberEnd > 0) {
            // The node it leads to stays; "(line N)" goes.
            line.fit = Line::Fit::padded;
            std::string rest = entry.substr(labelEnd, numberStart - labelEnd);
            rest.erase(std::remove(rest.begin(), rest.end(), '\x7f'),
                       rest.end());  // a quoted node's marks
            rest.erase(rest.find_last_not_of(' ') + 1);
            line.text(rest);
            return true;
        }
        // The node name gives way to blanks, so that descriptions keep their column.
        std::size_t refEnd = std::min(r.end, entry.size());
        if (refEnd < entry.size() &&
            (entry[refEnd] == '.' || entry[refEnd] == ',' || entry[refEnd] == '\t'))
            ++refEnd;
        line.text(":");
        if (entry.find_first_not_of(" \t", refEnd) == std::string::npos) return true;
        line.fit = Line::Fit::padded;
        line.text(std::string(refEnd > labelEnd + 1 ? refEnd - labelEnd - 1 : 0, ' '));
        text(line, entry, refEnd);
        return true;
    }

    // Plain text from pos of s, with its cross references as links.
    void text(Line& line, const std::string& s0, std::size_t pos) {
        std::string s = s0;
        for (;;) {
            Reference r;
            const auto star = findCrossReference(s, pos, r);
            if (star == std::string::npos) break;
            if (!r.complete) {
                std::string joined = s;
                std::size_t next = i_ + 1, last = i_;
                while (!r.complete && joinNext(joined, next)) {
                    last = next++;
                    findCrossReference(joined, star, r);
                }
                if (!r.complete) {  // not a reference after all: the text stays
                    line.text(s.substr(pos, star + 1 - pos));
                    pos = star + 1;
                    continue;
                }
                // The punctuation after the reference ("::)." of "(*note X::).") stays with it.
                std::size_t taken = r.end;
                while (taken < joined.size() &&
                       kClosing.find(joined[taken]) != std::string_view::npos)
                    ++taken;
                if (last != i_) {
                    keepRest(joined, std::max(taken, s.size()), last);
                    // Joined, the line may be wider than the card: it wraps as
                    // its paragraph does.
                    line.fit = Line::Fit::wrap;
                    line.hang = static_cast<int>(indentOf(raw_[i_ + 1]));
                }
                s = joined.substr(0, std::max(taken, s.size()));
            }
            line.text(s.substr(pos, star - pos));
            if (!afterSee(s, star)) line.text(s[star + 1] == 'N' ? "See " : "see ");
            if (!linkOrText(line, r.label, r.target, std::nullopt)) {
                // Left as text, the reference shows where it pointed.
                const auto labelAt = s.find(r.label, star);
                if (labelAt != std::string::npos)
                    line.text(s.substr(labelAt + r.label.size(), r.end - labelAt - r.label.size()));
            }
            pos = r.end;
        }
        line.text(s.substr(std::min(pos, s.size())));
    }

    bool linkOrText(Line& line, const std::string& label, const NodeId& target,
                    std::optional<std::size_t> at) {
        if (auto t = resolve_(target, at)) {
            line.link(label, std::move(*t));
            return true;
        }
        line.text(label);
        return false;
    }

    const ResolveReference& resolve_;
    std::vector<std::string> raw_;
    std::set<std::size_t> gone_;  // lines a joined reference used up
    std::size_t i_ = 0;
    NodeText out_;
};

}  // namespace

NodeText readNodeText(const std::string& text, const ResolveReference& resolve) {
    return Reader(text, resolve).run();
}

}  // namespace lv::import::info
