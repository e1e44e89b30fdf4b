#include "tools/inspect/internal/ScanKeywords.h"

#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/Keyword.h"
#include "tools/inspect/internal/TextRender.h"

namespace lv::tool {

using namespace format;

namespace {

constexpr const char* kNode = "keyword node";

// A keyword of a node as it stands in the node's record.
struct Entry {
    std::string_view word;
    std::uint16_t card = 0;
    std::uint16_t line = 0;
    std::int32_t child = 0;
};

std::string entryAt(int i) { return "entry " + std::to_string(i + 1) + ": "; }

std::string quoted(std::string_view word) { return renderQuoted(std::string(word), '\''); }

class Walker {
public:
    // seen null: the whole scan, which keeps every node and keyword and looks each up.
    Walker(RecFile& file, std::uint8_t* nodeBuf, CardFileScan& out, const KeywordSeen* seen)
        : file_(file), nodeBuf_(nodeBuf), out_(out), seen_(seen) {}

    void run() {
        const std::int32_t root = out_.file.keywordRoot;
        if (root == 0) return;
        walk(root);
        if (!seen_) lookUpAll();
    }

private:
    // A node and what its keywords must lie between (nothing: unbounded). The words
    // of the entries lie in the node's record, and low and high in those of the nodes
    // above, which stay on the stack below it while it is walked: the records are kept
    // in bytes here, or in out_.keywordNodes by the whole scan, and moving either
    // keeps the bytes where they are.
    struct Frame {
        std::int32_t offset;
        std::vector<std::uint8_t> bytes;
        std::vector<Entry> entries;
        std::size_t next = 0;
        std::string_view low;
        std::string_view high;
        // Separate flags, because an empty string can itself be a limit: an empty keyword is
        // reported, yet its entry is kept.
        bool hasLow;
        bool hasHigh;
    };
    static_assert(std::is_nothrow_move_constructible_v<Frame> &&
                  std::is_nothrow_move_constructible_v<RecordScan>);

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
            const Entry e = f.entries[i];
            if (seen_) (*seen_)(e.word);
            else out_.keywords.push_back({std::string(e.word), e.card, e.line, f.offset});
            if (e.child == 0) continue;
            const bool hasHigh = i + 1 < f.entries.size() || f.hasHigh;
            const std::string_view high = i + 1 < f.entries.size() ? f.entries[i + 1].word : f.high;
            // f is not used past here: push may move it.
            push(stack, e.child, &e.word, hasHigh ? &high : nullptr);
        }
    }

    void push(std::vector<Frame>& stack, std::int32_t offset, const std::string_view* low,
              const std::string_view* high) {
        if (!visited_.insert(offset).second) {
            out_.problem(kNode, offset, "reached a second time: the tree links back on itself");
            return;
        }
        RecordScan rec;
        const Status st = seen_ ? readRecordBytes(file_, offset, false, rec)
                                : readRecord(file_, offset, false, rec);
        Frame f{offset,         {}, {}, 0, low ? *low : "", high ? *high : "", low != nullptr,
                high != nullptr};
        if (st < 0) {
            out_.problem(kNode, offset, "cannot be read: " + statusText(rec.status));
        } else {
            parse(rec.bytes, f);
        }
        if (seen_) {
            f.bytes = std::move(rec.bytes);
        } else {
            out_.keywordNodes.push_back(std::move(rec));
        }
        if (!f.entries.empty()) stack.push_back(std::move(f));
    }

    void parse(const std::vector<std::uint8_t>& b, Frame& f) {
        if (b.size() > kKeywordNodeMax) {
            out_.problem(kNode, f.offset,
                         std::to_string(b.size()) + " bytes, above the 1024 the viewer reads: " +
                             statusText(errDataMismatch));
        }
        if (b.size() < kKwEntries) {
            return out_.problem(kNode, f.offset, "too short for its entry count");
        }
        const std::int16_t n = getI16(b.data() + kKwCount);
        if (n <= 0) {
            return out_.problem(
                kNode, f.offset,
                "entry count " + std::to_string(n) + ": the lookup finds nothing here");
        }
        const std::size_t area = kKwEntries + kKwEntrySize * static_cast<std::size_t>(n);
        if (area > b.size()) {
            return out_.problem(kNode, f.offset,
                                std::to_string(n) + " entries need " + std::to_string(area) +
                                    " bytes; it has " + std::to_string(b.size()));
        }
        const NodePlaces places = keywordNodePlaces(b.data(), b.size(), n);
        if (places.state == NodePlaces::State::damaged) {
            out_.problem(kNode, f.offset,
                         "its keyword places do not hold one entry of at least 2 bytes "
                         "for each of its " +
                             std::to_string(n) + " keywords");
        }
        f.entries.reserve(static_cast<std::size_t>(n));
        for (std::int16_t i = 0; i < n; ++i) {
            const std::uint8_t* e =
                b.data() + kKwEntries + kKwEntrySize * static_cast<std::size_t>(i);
            const std::size_t start = area + getU16(e + kKwEntString);
            const void* end =
                start < b.size() ? std::memchr(b.data() + start, 0, b.size() - start) : nullptr;
            if (!end) {
                out_.problem(kNode, f.offset,
                             entryAt(i) + "its keyword lies outside the node or has no zero byte");
                f.entries.clear();
                return;
            }
            const auto* word = reinterpret_cast<const char*>(b.data() + start);
            const Entry entry{
                {word, static_cast<std::size_t>(static_cast<const char*>(end) - word)},
                getU16(e + kKwEntCard),
                places.line(static_cast<std::size_t>(i)),
                getI32(e + kKwEntChild)};
            order(f, entry, i);
            f.entries.push_back(entry);
        }
    }

    void order(const Frame& f, const Entry& e, int i) {
        if (e.word.empty()) out_.problem(kNode, f.offset, entryAt(i) + "an empty keyword");
        if (e.word.size() > kKeywordMax) {
            out_.problem(kNode, f.offset,
                         entryAt(i) + "keyword of " + std::to_string(e.word.size()) +
                             " characters, above 79");
        }
        // The lookup scans a node as it stands, so the order decides only which
        // keywords it finds; one it misses is a problem of its own (lookUpAll). A
        // walk for a link takes no warnings.
        if (seen_) return;
        if (i > 0 && keywordCompare(f.entries.back().word, e.word) >= 0) {
            out_.warning(kNode, f.offset,
                         entryAt(i) + quoted(e.word) + " does not sort after " +
                             quoted(f.entries.back().word));
        } else if (i == 0 && f.hasLow && keywordCompare(f.low, e.word) >= 0) {
            out_.warning(kNode, f.offset,
                         entryAt(i) + quoted(e.word) + " does not sort after " + quoted(f.low) +
                             ", the keyword that leads here");
        }
        if (f.hasHigh && keywordCompare(e.word, f.high) >= 0) {
            out_.warning(kNode, f.offset,
                         entryAt(i) + quoted(e.word) + " does not sort before " + quoted(f.high) +
                             ", which follows this subtree");
        }
    }

    // Every keyword must be found where it is, with the viewer's own lookup.
    void lookUpAll() {
        for (const auto& k : out_.keywords) {
            if (k.word.empty() || k.word.size() > kKeywordMax) continue;
            KeywordPlace found;
            const Status st = keywordFind(file_, nodeBuf_, k.word.c_str(), found);
            if (st >= 0 && found.card == k.card && found.line == k.line) continue;
            out_.problem("keyword index", k.node,
                         renderQuoted(k.word, '\'') + " (" + cardName(k.card) +
                             ") is not found by the lookup: " +
                             (st < 0 ? statusText(st)
                                     : "it gives " + cardName(found.card) + ", line " +
                                           std::to_string(found.line + 1)));
        }
    }

    RecFile& file_;
    std::uint8_t* nodeBuf_;
    CardFileScan& out_;
    const KeywordSeen* seen_;
    std::set<std::int32_t> visited_;
};

}  // namespace

void scanKeywords(RecFile& file, std::uint8_t* nodeBuf, CardFileScan& out) {
    Walker(file, nodeBuf, out, nullptr).run();
}

void walkKeywords(RecFile& file, CardFileScan& out, const KeywordSeen& seen) {
    Walker(file, nullptr, out, &seen).run();
}

}  // namespace lv::tool
