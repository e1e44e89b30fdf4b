#include "cardfile/Keyword.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/Chain.h"
#include "cardfile/Format.h"
#include "cardfile/RecFile.h"

namespace lv {

using namespace format;

namespace {

std::string_view text(const std::uint8_t* zeroTerminated) {
    return reinterpret_cast<const char*>(zeroTerminated);
}

// One node record in kwBuf, every access checked against its length.
struct Node {
    const std::uint8_t* bytes;
    std::uint16_t length;
    std::int16_t n;

    std::size_t stringArea() const { return 2 + kKwEntrySize * static_cast<std::size_t>(n); }
    const std::uint8_t* entry(std::int16_t i) const {
        return bytes + kKwEntries + kKwEntrySize * static_cast<std::size_t>(i);
    }
    // The keyword of entry i, or null when it does not lie wholly inside the record.
    const std::uint8_t* keyword(std::int16_t i) const {
        const std::size_t start = stringArea() + getU16(entry(i) + kKwEntString);
        if (start >= length) return nullptr;
        if (!std::memchr(bytes + start, 0, length - start)) return nullptr;
        return bytes + start;
    }
};

// Deeper than any tree of the most keywords a file holds; a deeper one is damaged.
constexpr int kKeywordTreeDepthMax = 32;

// In order: each entry's keyword, then the keywords of its child. Each must sort after
// the one before it, which also stops a child that leads back up the tree.
Status listNode(RecFile& f, std::int32_t offset, int depth, std::vector<KeywordEntry>& out) {
    if (depth > kKeywordTreeDepthMax) return errDataMismatch;
    std::uint8_t bytes[kKeywordNodeMax];
    Node node{bytes, 0, 0};
    const Status st = chainRead(f, offset, bytes, sizeof bytes, node.length);
    if (st < 0) return st;
    if (node.length < kKwEntries) return errDataMismatch;
    node.n = getI16(bytes + kKwCount);
    if (node.n < 0 || node.stringArea() > node.length) return errDataMismatch;
    const NodePlaces places = keywordNodePlaces(bytes, node.length, node.n);
    for (std::int16_t i = 0; i < node.n; ++i) {
        const std::uint8_t* word = node.keyword(i);
        if (!word) return errDataMismatch;
        if (!out.empty() && keywordCompare(out.back().word, text(word)) >= 0) return errDataMismatch;
        out.push_back({std::string(text(word)),
                       {getU16(node.entry(i) + kKwEntCard), places.line(static_cast<std::size_t>(i))}});
        const std::int32_t child = getI32(node.entry(i) + kKwEntChild);
        if (child != 0) {
            const Status r = listNode(f, child, depth + 1, out);
            if (r < 0) return r;
        }
    }
    return errOk;
}

}  // namespace

std::uint16_t NodePlaces::line(std::size_t i) const {
    return state == State::ok ? getU16(table + width * i + kKwPlaceLine) : 0;
}

NodePlaces keywordNodePlaces(const std::uint8_t* record, std::size_t length, std::int16_t n) {
    NodePlaces places;
    if (n <= 0) return places;
    const Node node{record, static_cast<std::uint16_t>(std::min(length, kKeywordNodeMax)), n};
    if (node.stringArea() > node.length) return places;
    // The part begins after the last byte any keyword uses: a reader that knows
    // nothing of places reaches the string area only through the entries' offsets.
    std::size_t end = node.stringArea();
    for (std::int16_t i = 0; i < n; ++i) {
        const std::uint8_t* word = node.keyword(i);
        if (!word) return places;
        end = std::max(end, static_cast<std::size_t>(word - record) +
                                std::strlen(reinterpret_cast<const char*>(word)) + 1);
    }
    if (end == node.length || record[end] != kKwPlacesTag) return places;
    places.state = NodePlaces::State::damaged;
    if (node.length - end < kKwPlacesHead) return places;
    const std::size_t width = record[end + 1];
    if (width < kKwPlaceLine + 2 ||
        node.length - end - kKwPlacesHead != width * static_cast<std::size_t>(n)) {
        return places;
    }
    places.state = NodePlaces::State::ok;
    places.table = record + end + kKwPlacesHead;
    places.width = width;
    return places;
}

Status keywordEntries(RecFile& file, std::vector<KeywordEntry>& out) {
    out.clear();
    const std::int32_t root = file.header.keywordRoot;
    if (root == 0) return errOk;
    return listNode(file, root, 0, out);
}

Status keywordList(RecFile& file, std::vector<std::string>& out) {
    std::vector<KeywordEntry> entries;
    const Status st = keywordEntries(file, entries);
    out.clear();
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(std::move(e.word));
    return st;
}

int keywordCompare(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = static_cast<int>(keywordFold(a[i])) - static_cast<int>(keywordFold(b[i]));
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::int32_t keywordLookup(RecFile& file, std::uint8_t* nodeBuf, const char* keyword) {
    KeywordPlace place;
    const Status st = keywordFind(file, nodeBuf, keyword, place);
    return st < 0 ? st : place.card;
}

Status keywordFind(RecFile& file, std::uint8_t* nodeBuf, const char* keyword, KeywordPlace& place) {
    std::int32_t offset = file.header.keywordRoot;
    if (offset == 0) return errNotFound;
    const auto* sought = reinterpret_cast<const std::uint8_t*>(keyword);
    if (sought[0] == 0) return errNotFound;

    // Each node is scanned as it stands, as the format's lookup does, whatever its
    // order against the keyword that led to it: that order only decides which
    // keywords can be found. A tree that links back on itself is stopped by depth:
    // no path is longer than the file has room for nodes (each a chain head and one
    // entry with its keyword).
    const std::int32_t maxDepth =
        std::max<std::int32_t>(file.header.fileLength, 0) /
            static_cast<std::int32_t>(kFirstBlockHead + kKwEntries + kKwEntrySize + 1) + 1;
    for (std::int32_t depth = 0;; ++depth) {
        if (depth == maxDepth) return errDataMismatch;
        Node node{nodeBuf, 0, 0};
        const Status st = chainRead(file, offset, nodeBuf, kKeywordNodeMax, node.length);
        if (st < 0) return st;
        if (node.length < kKwEntries) return errDataMismatch;
        node.n = getI16(nodeBuf + kKwCount);
        if (node.n <= 0) return errNotFound;
        if (node.stringArea() > node.length) return errDataMismatch;

        std::int16_t i = 0;
        for (; i < node.n; ++i) {
            const std::uint8_t* word = node.keyword(i);
            if (!word) return errDataMismatch;
            const int order = keywordCompare(text(sought), text(word));
            if (order == 0) {
                place.card = getU16(node.entry(i) + kKwEntCard);
                place.line = keywordNodePlaces(nodeBuf, node.length, node.n).line(static_cast<std::size_t>(i));
                return errOk;
            }
            if (order < 0) break;
        }
        if (i == 0) return errNotFound;
        const std::int32_t child = getI32(node.entry(i - 1) + kKwEntChild);
        if (child == 0) return errNotFound;
        offset = child;
    }
}

}  // namespace lv
