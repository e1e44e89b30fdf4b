#include "tools/import/common/LineFit.h"

#include <algorithm>

namespace lv::import {
namespace {

// Continued lines never start further in than this part of the width, so
// that a deep indentation still leaves room for words.
constexpr std::size_t kHangMaxPart = 2;

std::size_t widthOf(const LaidLine& line) {
    std::size_t total = 0;
    for (const auto& span : line.spans) total += span.text.size();
    return total;
}

// A padded line (an info menu entry whose description, set at a column, runs
// to column 79) is narrowed where blanks pad it out: runs of three or more
// blanks between words lose a blank at a time, the longest first.
void narrowPadding(LaidLine& line, std::size_t width) {
    std::size_t total = widthOf(line);
    while (total > width) {
        LaidSpan* widestSpan = nullptr;
        std::size_t widestAt = 0;
        std::size_t widest = 2;   // runs of two are a table's columns: kept
        bool wordBefore = false;
        for (std::size_t i = 0; i < line.spans.size(); ++i) {
            LaidSpan& span = line.spans[i];
            const std::string& t = span.text;
            for (std::size_t at = 0; at < t.size();) {
                if (t[at] != ' ' || span.kind != LaidSpan::Kind::text) {
                    wordBefore = true;
                    ++at;
                    continue;
                }
                const std::size_t end = std::min(t.find_first_not_of(' ', at), t.size());
                bool wordAfter = end < t.size();
                for (std::size_t j = i + 1; !wordAfter && j < line.spans.size(); ++j)
                    wordAfter = line.spans[j].kind != LaidSpan::Kind::text ||
                                line.spans[j].text.find_first_not_of(' ') != std::string::npos;
                if (wordBefore && wordAfter && end - at > widest) {
                    widestSpan = &span;
                    widestAt = at;
                    widest = end - at;
                }
                at = end;
            }
        }
        if (!widestSpan) return;
        widestSpan->text.erase(widestAt, 1);
        --total;
    }
}

// The line as cells, each a character and the span it belongs to; a blank of
// a text span is where the line may break.
class Cells {
public:
    explicit Cells(const LaidLine& line) : line_(line) {
        for (std::size_t s = 0; s < line.spans.size(); ++s) {
            for (const char c : line.spans[s].text) cells_.push_back({c, s});
        }
    }

    std::size_t size() const { return cells_.size(); }

    bool breakable(std::size_t i) const {
        return cells_[i].c == ' ' && line_.spans[cells_[i].span].kind == LaidSpan::Kind::text;
    }

    std::size_t indentation() const {
        std::size_t i = 0;
        while (i < cells_.size() && breakable(i)) ++i;
        return i;
    }

    // Cells [begin, end) after `prefix` blanks, as a line of spans.
    LaidLine line(std::size_t begin, std::size_t end, std::size_t prefix) const {
        LaidLine out;
        if (prefix > 0)
            out.spans.push_back({LaidSpan::Kind::text, std::string(prefix, ' '), {}, {}, 0});
        for (std::size_t i = begin; i < end; ++i) {
            const LaidSpan& from = line_.spans[cells_[i].span];
            if (i == begin || cells_[i].span != cells_[i - 1].span) {
                LaidSpan piece = from;
                piece.text.clear();
                out.spans.push_back(std::move(piece));
            }
            out.spans.back().text += cells_[i].c;
        }
        for (const auto& s : out.spans) {
            if (s.kind != LaidSpan::Kind::text) {
                ++out.links;
                out.blank = false;
            } else if (s.text.find_first_not_of(' ') != std::string::npos) {
                out.blank = false;
            }
        }
        return out;
    }

private:
    struct Cell {
        char c;
        std::size_t span;
    };
    const LaidLine& line_;
    std::vector<Cell> cells_;
};

// Greedy filling: each line takes as many words as fit, words being what runs
// of at least `gap` breakable blanks part. The first line keeps its own
// indentation, the others start at `hang`.
std::vector<LaidLine> wrap(const LaidLine& line, std::size_t width, std::size_t hang,
                           std::size_t gap) {
    const Cells cells(line);
    const std::size_t n = cells.size();
    std::vector<LaidLine> out;
    std::size_t start = 0, prefix = 0;
    for (;;) {
        if (prefix + (n - start) <= width) {
            out.push_back(cells.line(start, n, prefix));
            return out;
        }
        std::size_t cut = n, resume = n;
        std::size_t i = start;
        while (i < n && cells.breakable(i)) ++i;  // the indentation is no break
        while (i < n) {
            if (!cells.breakable(i)) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < n && cells.breakable(j)) ++j;
            if (j - i >= gap && j < n) {
                // The last break that fits, else the first one (a word wider than the room).
                if (prefix + (i - start) > width && cut != n) break;
                cut = i;
                resume = j;
                if (prefix + (i - start) > width) break;
            }
            i = j;
        }
        if (cut == n) {
            out.push_back(cells.line(start, n, prefix));
            return out;
        }
        out.push_back(cells.line(start, cut, prefix));
        start = resume;
        prefix = hang;
    }
}

// Where a padded line's description begins: after the first run of two or
// more blanks that follows a word.
std::size_t descriptionColumn(const LaidLine& line) {
    const Cells cells(line);
    std::size_t i = cells.indentation();
    while (i < cells.size()) {
        if (!cells.breakable(i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < cells.size() && cells.breakable(j)) ++j;
        if (j - i >= 2 && j < cells.size()) return j;
        i = j;
    }
    return cells.indentation();
}

// Blanks at the end show nothing, but would make the line wider.
void trimEnd(LaidLine& line) {
    while (!line.spans.empty() && line.spans.back().kind == LaidSpan::Kind::text) {
        std::string& t = line.spans.back().text;
        t.erase(t.find_last_not_of(' ') + 1);
        if (!t.empty()) return;
        line.spans.pop_back();
    }
}

}  // namespace

std::vector<LaidLine> fitLine(LaidLine line, Line::Fit fit, int hang, std::size_t width) {
    if (widthOf(line) <= width) return {std::move(line)};
    trimEnd(line);
    if (fit == Line::Fit::padded) narrowPadding(line, width);
    if (fit == Line::Fit::keep || widthOf(line) <= width) return {std::move(line)};
    std::size_t at = hang >= 0 ? static_cast<std::size_t>(hang) : Cells(line).indentation();
    if (fit == Line::Fit::padded) at = descriptionColumn(line);
    at = std::min(at, width / kHangMaxPart);
    if (fit != Line::Fit::fields) return wrap(line, width, at, 1);
    std::vector<LaidLine> out;
    for (auto& piece : wrap(line, width, at, 2)) {
        for (auto& l : wrap(piece, width, at, 1)) out.push_back(std::move(l));
    }
    return out;
}

std::size_t wordCut(std::string_view word, std::size_t room) {
    const std::size_t most = std::clamp<std::size_t>(room, 1, word.size());
    std::size_t cut = most;
    while (cut > 0 && cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
        --cut;
    if (cut == 0) return most;  // no character begins within the room: malformed text, cut as bytes
    const std::string_view head = word.substr(0, cut);
    const auto later = [&](std::size_t at) { return at != std::string_view::npos && at > cut / 2; };
    if (const auto after = head.find_last_of(" /,|="); later(after)) return after + 1;
    if (const auto before = head.find_last_of('['); later(before)) return before;
    if (const auto after = head.find_last_of("-_.:"); later(after)) return after + 1;
    return cut;
}

}  // namespace lv::import
