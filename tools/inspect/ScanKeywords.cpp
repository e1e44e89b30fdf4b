#include "tools/inspect/internal/ScanKeywords.h"

#include <set>

#include "cardfile/ByteOrder.h"
#include "cardfile/Keyword.h"
#include "tools/inspect/internal/TextRender.h"
#include "viewer/Viewer.h"

namespace lv::tool {

using namespace format;

namespace {

struct Entry {
    std::string word;
    std::uint16_t card = 0;
    std::uint16_t line = 0;
    std::int32_t child = 0;
};

class Walker {
public:
    Walker(Viewer& v, CardFileScan& out) : v_(v), out_(out) {}

    void run(KeywordCheck check) {
        const std::int32_t root = out_.file.keywordRoot;
        if (root == 0) return;
        check_ = check;
        walk(root);
        if (check == KeywordCheck::lookUpEach) lookUpAll();
    }

private:
    // A node and what its keywords must lie between (nothing: unbounded).
    struct Frame {
        std::int32_t offset;
        std::vector<Entry> entries;
        std::size_t next = 0;
        std::string low;
        std::string high;
        bool hasLow;
        bool hasHigh;
    };

    // Depth first, each entry before its child: the keywords come in index order.
    void walk(std::int32_t root) {
        std::vector<Frame> stack;
        push(stack, root, nullptr, nullptr);
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.entries.size()) {
                stack.pop_back();
                continue;
            }
            const std::size_t i = f.next++;
            const Entry& e = f.entries[i];
            out_.keywords.push_back({e.word, e.card, e.line, f.offset});
            if (e.child == 0) continue;
            const std::string low = e.word;
            const bool hasHigh = i + 1 < f.entries.size() || f.hasHigh;
            const std::string high = i + 1 < f.entries.size() ? f.entries[i + 1].word : f.high;
            push(stack, e.child, &low, hasHigh ? &high : nullptr);
        }
    }

    void push(std::vector<Frame>& stack, std::int32_t offset, const std::string* low,
              const std::string* high) {
        const std::string where = "keyword node";
        if (!visited_.insert(offset).second) {
            out_.problem(where, offset, "reached a second time: the tree links back on itself");
            return;
        }
        RecordScan rec;
        const Status st = check_ == KeywordCheck::lookUpEach
                              ? readRecord(v_.file, offset, false, rec)
                              : readRecordBytes(v_.file, offset, false, rec);
        if (st < 0) {
            out_.problem(where, offset, "cannot be read: " + statusText(rec.status));
            out_.keywordNodes.push_back(std::move(rec));
            return;
        }
        Frame f{offset, {}, 0, low ? *low : "", high ? *high : "", low != nullptr, high != nullptr};
        parse(rec, f);
        out_.keywordNodes.push_back(std::move(rec));
        if (!f.entries.empty()) stack.push_back(std::move(f));
    }

    void parse(const RecordScan& rec, Frame& f) {
        const auto& b = rec.bytes;
        const std::string where = "keyword node";
        if (b.size() > kKeywordNodeMax) {
            out_.problem(where, f.offset, std::to_string(b.size()) +
                                              " bytes, above the 1024 the viewer reads: " +
                                              statusText(errDataMismatch));
        }
        if (b.size() < kKwEntries) {
            return out_.problem(where, f.offset, "too short for its entry count");
        }
        const std::int16_t n = getI16(b.data() + kKwCount);
        if (n <= 0) {
            return out_.problem(where, f.offset, "entry count " + std::to_string(n) +
                                                     ": the lookup finds nothing here");
        }
        const std::size_t area = kKwEntries + kKwEntrySize * static_cast<std::size_t>(n);
        if (area > b.size()) {
            return out_.problem(where, f.offset, std::to_string(n) + " entries need " +
                                                     std::to_string(area) + " bytes; it has " +
                                                     std::to_string(b.size()));
        }
        const NodePlaces places = keywordNodePlaces(b.data(), b.size(), n);
        if (places.state == NodePlaces::State::damaged) {
            out_.problem(where, f.offset,
                         "its keyword places do not hold one entry of at least 2 bytes "
                         "for each of its " +
                             std::to_string(n) + " keywords");
        }
        for (std::int16_t i = 0; i < n; ++i) {
            const std::uint8_t* e =
                b.data() + kKwEntries + kKwEntrySize * static_cast<std::size_t>(i);
            const std::size_t start = area + getU16(e + kKwEntString);
            const std::string at = "entry " + std::to_string(i + 1) + ": ";
            std::size_t end = start;
            while (end < b.size() && b[end] != 0) ++end;
            if (start >= b.size() || end == b.size()) {
                out_.problem(where, f.offset,
                             at + "its keyword lies outside the node or has no zero byte");
                f.entries.clear();
                return;
            }
            Entry entry{std::string(b.begin() + static_cast<std::ptrdiff_t>(start),
                                    b.begin() + static_cast<std::ptrdiff_t>(end)),
                        getU16(e + kKwEntCard), places.line(static_cast<std::size_t>(i)),
                        getI32(e + kKwEntChild)};
            order(f, entry, i, at);
            f.entries.push_back(std::move(entry));
        }
    }

    void order(const Frame& f, const Entry& e, int i, const std::string& at) {
        const std::string where = "keyword node";
        if (e.word.empty()) out_.problem(where, f.offset, at + "an empty keyword");
        if (e.word.size() > kKeywordMax) {
            out_.problem(where, f.offset, at + "keyword of " + std::to_string(e.word.size()) +
                                              " characters, above 79");
        }
        // The lookup scans a node as it stands, so the order decides only which
        // keywords it finds; one it misses is a problem of its own (lookUpAll).
        if (i > 0 && keywordCompare(f.entries.back().word, e.word) >= 0) {
            out_.warning(where, f.offset,
                         at + renderQuoted(e.word, '\'') + " does not sort after " +
                             renderQuoted(f.entries.back().word, '\''));
        } else if (i == 0 && f.hasLow && keywordCompare(f.low, e.word) >= 0) {
            out_.warning(where, f.offset,
                         at + renderQuoted(e.word, '\'') + " does not sort after " +
                             renderQuoted(f.low, '\'') + ", the keyword that leads here");
        }
        if (f.hasHigh && keywordCompare(e.word, f.high) >= 0) {
            out_.warning(where, f.offset,
                         at + renderQuoted(e.word, '\'') + " does not sort before " +
                             renderQuoted(f.high, '\'') + ", which follows this subtree");
        }
    }

    // Every keyword must be found where it is, with the viewer's own lookup.
    void lookUpAll() {
        for (const auto& k : out_.keywords) {
            if (k.word.empty() || k.word.size() > kKeywordMax) continue;
            KeywordPlace found;
            const Status st = keywordFind(v_.file, v_.kwBuf, k.word.c_str(), found);
            if (st >= 0 && found.card == k.card && found.line == k.line) continue;
            out_.problem("keyword index", k.node,
                         renderQuoted(k.word, '\'') + " (" + cardName(k.card) +
                             ") is not found by the lookup: " +
                             (st < 0 ? statusText(st)
                                     : "it gives " + cardName(found.card) + ", line " +
                                           std::to_string(found.line + 1)));
        }
    }

    Viewer& v_;
    CardFileScan& out_;
    KeywordCheck check_ = KeywordCheck::lookUpEach;
    std::set<std::int32_t> visited_;
};

}  // namespace

void scanKeywords(Viewer& v, CardFileScan& out, KeywordCheck check) { Walker(v, out).run(check); }

}  // namespace lv::tool
