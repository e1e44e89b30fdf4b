/*
 * Packs a library's files and entries into one binary image and answers searches from that image
 * through a memory map. The image is a header, a file table with its strings, and an entry block
 * holding records, lower-cased search lines and the original strings. Opening checks the header
 * and the file table. The entry block is checked once, on the first call that needs it, so file
 * lookups work without reading it. A search scans the folded lines, maps each hit back to its
 * record by offset, and only then reads the strings of the results it returns. Damage found at any
 * of these stages ends in the damaged state.
 */
#include "cardfile/LibraryIndex.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "cardfile/ByteOrder.h"

namespace lv {

namespace {

constexpr char kMagic[8] = {'L', 'V', 'L', 'I', 'B', 'I', 'X', '\0'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 80;
// Three string offsets (0, 4, 8), the order (12) and the 64-bit stamp (16). Bytes 24 to 27 are
// left zero, and fileField and fileAt read by these same positions.
constexpr std::size_t kFileRecord = 28;
constexpr std::size_t kEntryRecord = 12;
// The kind sits in the top two bits of an entry's second word and the file number in the lower 30.
// Kind 2 in file 5 is stored as 0x80000005.
constexpr std::uint32_t kKindShift = 30;
constexpr std::uint32_t kFileMask = (1u << kKindShift) - 1;
// Far beyond any library, so that a damaged count cannot ask for gigabytes.
constexpr std::uint32_t kSizeMax = 1u << 30;

namespace off {
// Byte positions in the header. Bytes 44 to 47 and 64 to 75 belong to no field; they stay zero but
// are covered by the header's check value, which comes last and covers the 76 bytes before it.
constexpr std::size_t version = 8, fileCount = 12, entryCount = 16, filesSize = 20,
                      entriesAt = 24, entriesSize = 28, foldAt = 32, foldSize = 36,
                      totalSize = 40, filesHash = 48, entriesHash = 56, headerHash = 76;
}

// A check value of a block, eight words at a step. Each step, (h ^ word) * odd,
// is one-to-one in h and in the word, so a block that differs from another of the
// same length in any bytes of one step gives another value; steps of eight lanes
// keep it as fast as the memory it reads.
std::uint64_t blockHash(const std::uint8_t* p, std::size_t n) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
    constexpr int kLanes = 8;
    std::uint64_t h[kLanes];
    // The length goes into each lane's start, because the tail is padded with zeros: without it, a
    // block and the same block with a few zero bytes added could give one value.
    for (int lane = 0; lane < kLanes; ++lane) h[lane] = n + 0x243F6A8885A308D3ULL * static_cast<std::uint64_t>(lane + 1);
    std::size_t i = 0;
    for (; i + 8 * kLanes <= n; i += 8 * kLanes)
        for (int lane = 0; lane < kLanes; ++lane) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * lane, 8);
            h[lane] = (h[lane] ^ w) * kMul;
        }
    // What is left after the 64-byte steps goes through lane 0 alone. For the header's 76 bytes
    // that is one full word at 64 and a last word of 4 bytes and 4 zeros at 72.
    for (; i < n; i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, std::min<std::size_t>(8, n - i));
        h[0] = (h[0] ^ w) * kMul;
    }
    std::uint64_t out = 0;
    for (const std::uint64_t x : h) {
        out = (out ^ x ^ (x >> 29)) * kMul;
        out ^= out >> 32;
    }
    return out;
}

void put64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t get64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

// A field of the index: no line end or tab, which divide the folded text.
std::string fieldText(std::string_view s) {
    std::string out(s);
    // A zero byte must go as well, since the stored strings end at their first zero. Each byte is
    // replaced by one space, so the length stays the same.
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\t' || c == '\0'; }, ' ');
    return out;
}

class Strings {
public:
    // Returns where the string begins within bytes. Strings added one after another lie side by
    // side, which lets an entry record keep the offset of its first string only.
    std::uint32_t add(std::string_view s) {
        const auto at = static_cast<std::uint32_t>(bytes.size());
        const std::string clean = fieldText(s);
        bytes.insert(bytes.end(), clean.begin(), clean.end());
        bytes.push_back(0);
        return at;
    }
    std::vector<std::uint8_t> bytes;
};

// The enum's number serves as the stored kind and as the sort order among equal ranks, so
// renumbering the enum changes the file format too.
int kindRank(LibraryEntryKind k) { return static_cast<int>(k); }

// How well a folded line's word matches the folded needle found at hit: 0 the
// word itself, 1 a word that begins with it, 2 a word that holds it, 3 only the
// description.
int matchRank(std::string_view word, std::size_t hit, std::size_t needle) {
    // The word ends where the tab or the line ends, so a hit at or past its size is in the
    // description. For the word "opening", needle "open" hits at 0 and ranks 1; needle "pen" hits
    // at 1 and ranks 2.
    if (hit >= word.size()) return 3;
    if (hit == 0) return needle == word.size() ? 0 : 1;
    return 2;
}

}  // namespace

// Folds A-Z only and leaves other bytes, including those of UTF-8 sequences, as they are. The
// length never changes and the locale plays no part.
std::string foldCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The caller must give files sorted by name in byte order, since the reader finds them by binary
// search, and each entry's file must be a valid position in files. Neither is checked here.
std::vector<std::uint8_t> libraryIndexImage(const LibraryIndexContent& content) {
    const auto fileCount = static_cast<std::uint32_t>(content.files.size());
    // Entries by the rank of their file, so that a lookup finds them in that order.
    std::vector<std::size_t> order(content.entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Entries whose files have equal order keep the sequence they came in.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return content.files[content.entries[a].file].order < content.files[content.entries[b].file].order;
    });

    Strings fileText;
    std::vector<std::uint8_t> files(fileCount * kFileRecord);
    for (std::uint32_t i = 0; i < fileCount; ++i) {
        const LibraryFile& f = content.files[i];
        std::uint8_t* r = files.data() + i * kFileRecord;
        // String offsets count from the end of the records, so they stay right when the strings
        // are appended after the table.
        putU32(r, fileText.add(f.name));
        putU32(r + 4, fileText.add(f.label));
        putU32(r + 8, fileText.add(f.description));
        putU32(r + 12, f.order);
        put64(r + 16, f.stamp);
    }
    files.insert(files.end(), fileText.bytes.begin(), fileText.bytes.end());

    Strings entryText;
    std::string fold;
    std::vector<std::uint8_t> entries(order.size() * kEntryRecord);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const LibraryEntry& e = content.entries[order[i]];
        std::uint8_t* r = entries.data() + i * kEntryRecord;
        putU32(r, static_cast<std::uint32_t>(fold.size()));
        // The file is stored as its position in the file table, not as its order value.
        putU32(r + 4, (e.file & kFileMask) | (static_cast<std::uint32_t>(e.kind) << kKindShift));
        const std::uint32_t at = entryText.add(e.word);
        // Word, keyword and description must be added in this sequence with nothing between them:
        // entryAt finds the second and third by stepping over the one before. An empty keyword
        // here means "same as the word".
        entryText.add(e.kind == LibraryEntryKind::keyword && e.keyword == e.word ? std::string_view() : e.keyword);
        entryText.add(e.description);
        putU32(r + 8, at);
        fold += foldCase(fieldText(e.word));
        // The searchable description depends on the kind: none for a keyword, the file's own for a
        // file entry, the entry's for the rest.
        const std::string& description =
            e.kind == LibraryEntryKind::keyword ? std::string() : (e.kind == LibraryEntryKind::file
                                                                        ? content.files[e.file].description
                                                                        : e.description);
        // The word "Open File" with the description "Opens" gives "open file", a tab, "opens" and
        // a line end: 16 bytes, so the next entry's line begins 16 further on.
        if (!description.empty()) fold += '\t' + foldCase(fieldText(description));
        fold += '\n';
    }
    const auto foldAt = static_cast<std::uint32_t>(entries.size());
    entries.insert(entries.end(), fold.begin(), fold.end());
    entries.insert(entries.end(), entryText.bytes.begin(), entryText.bytes.end());

    std::vector<std::uint8_t> image(kHeaderSize);
    std::memcpy(image.data(), kMagic, sizeof kMagic);
    std::uint8_t* h = image.data();
    putU32(h + off::version, kVersion);
    putU32(h + off::fileCount, fileCount);
    putU32(h + off::entryCount, static_cast<std::uint32_t>(order.size()));
    putU32(h + off::filesSize, static_cast<std::uint32_t>(files.size()));
    putU32(h + off::entriesAt, static_cast<std::uint32_t>(kHeaderSize + files.size()));
    putU32(h + off::entriesSize, static_cast<std::uint32_t>(entries.size()));
    putU32(h + off::foldAt, foldAt);
    putU32(h + off::foldSize, static_cast<std::uint32_t>(fold.size()));
    putU32(h + off::totalSize, static_cast<std::uint32_t>(kHeaderSize + files.size() + entries.size()));
    put64(h + off::filesHash, blockHash(files.data(), files.size()));
    put64(h + off::entriesHash, blockHash(entries.data(), entries.size()));
    // Must come after all the other header fields, as it is computed from them. Only the low 32
    // bits are kept.
    putU32(h + off::headerHash, static_cast<std::uint32_t>(blockHash(h, off::headerHash)));
    image.insert(image.end(), files.begin(), files.end());
    image.insert(image.end(), entries.begin(), entries.end());
    return image;
}

namespace {

// The zero-terminated string at offset of a block, or false.
bool viewAt(const std::uint8_t* block, std::size_t size, std::size_t offset, std::string_view& out) {
    // Offsets come from the file, so one outside the block, or a string with no zero before the
    // block's end, is refused instead of being read past the end.
    if (offset >= size) return false;
    const void* end = std::memchr(block + offset, 0, size - offset);
    if (!end) return false;
    out = {reinterpret_cast<const char*>(block + offset),
           static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (block + offset))};
    return true;
}

}  // namespace

// Releases the mapping together with the views into it, so any string_view or pointer taken from
// the index is dead after this call. Always returns false, so that a caller can end with "return
// fail()".
bool LibraryIndex::fail() {
    map_ = MappedFile{};
    files_ = {};
    entries_ = {};
    fileCount_ = 0;
    state_ = State::damaged;
    return false;
}

LibraryIndex::State LibraryIndex::open(const std::string& path) {
    files_ = {};
    entries_ = {};
    fileCount_ = 0;
    // The entries of the newly opened file have not been checked yet, whatever was done for the
    // one before.
    entriesRead_ = false;
    // Mapped whole and at once: a lookup reads most of it, and faulting it in a page
    // at a time would cost more than the lookup.
    map_ = MappedFile(path, true);
    if (!map_.opened() || map_.size() == 0 || map_.size() > kSizeMax * 2) {
        // The reason has to be asked of map_ before it is replaced on the next line.
        state_ = map_.missing() ? State::missing : State::damaged;
        map_ = MappedFile{};
        return state_;
    }
    // Set ahead of the checks, so that each early return below reports damage.
    state_ = State::damaged;
    if (map_.size() < kHeaderSize) return state_;
    const std::uint8_t* h = map_.data();
    if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || getU32(h + off::version) != kVersion ||
        getU32(h + off::headerHash) != static_cast<std::uint32_t>(blockHash(h, off::headerHash)))
        return state_;
    const std::uint32_t fileCount = getU32(h + off::fileCount);
    const std::uint32_t filesSize = getU32(h + off::filesSize);
    entryCount_ = getU32(h + off::entryCount);
    entriesAt_ = getU32(h + off::entriesAt);
    entriesSize_ = getU32(h + off::entriesSize);
    foldAt_ = getU32(h + off::foldAt);
    foldSize_ = getU32(h + off::foldSize);
    entriesHash_ = get64(h + off::entriesHash);
    // The two size limits come first because the later sums rely on them: with both at most 2^30,
    // entriesAt_ + entriesSize_ cannot overflow 32 bits. The parts must fill the file exactly,
    // with no gap or trailing bytes.
    if (filesSize > kSizeMax || entriesSize_ > kSizeMax || fileCount > filesSize / kFileRecord ||
        entriesAt_ != kHeaderSize + filesSize ||
        getU32(h + off::totalSize) != entriesAt_ + entriesSize_ ||
        std::uint64_t{entryCount_} * kEntryRecord != foldAt_ ||
        std::uint64_t{foldAt_} + foldSize_ > entriesSize_ || map_.size() != std::size_t{entriesAt_} + entriesSize_)
        return state_;
    files_ = {map_.data() + kHeaderSize, filesSize};
    if (blockHash(files_.data, files_.size) != get64(h + off::filesHash)) {
        fail();
        return state_;
    }
    // The check value holds for the table; its strings are bounded as they are read.
    fileCount_ = fileCount;
    state_ = State::ready;
    return state_;
}

namespace {

// Field `at` of file record i: a string of the table's strings, empty when it
// does not lie within them.
std::string_view fileField(const Bytes& files, std::uint32_t count, std::size_t i, std::size_t at) {
    // Cannot pass the end of the table: open accepted only a count whose records fit in it.
    const std::size_t textAt = std::size_t{count} * kFileRecord;
    std::string_view out;
    if (!viewAt(files.data + textAt, files.size - textAt, getU32(files.data + i * kFileRecord + at), out)) return {};
    return out;
}

}  // namespace

// The view points into the mapping and lives no longer than it.
std::string_view LibraryIndex::fileName(std::size_t i) const { return fileField(files_, fileCount_, i, 0); }

LibraryFile LibraryIndex::fileAt(std::size_t i) const {
    const std::uint8_t* r = files_.data + i * kFileRecord;
    return {std::string(fileName(i)), std::string(fileField(files_, fileCount_, i, 4)),
            std::string(fileField(files_, fileCount_, i, 8)), getU32(r + 12), get64(r + 16)};
}

bool LibraryIndex::file(std::string_view name, LibraryFile& out) const {
    // Lower bound: names before lo sort below the sought one, names from hi on do not. Comparison
    // is by bytes, so case matters.
    std::size_t lo = 0, hi = fileCount_;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fileName(mid) < name) lo = mid + 1;
        else hi = mid;
    }
    if (lo == fileCount_ || fileName(lo) != name) return false;
    out = fileAt(lo);
    return true;
}

std::vector<LibraryFile> LibraryIndex::filesBeginningWith(std::string_view prefix) const {
    std::size_t lo = 0, hi = fileCount_;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fileName(mid) < prefix) lo = mid + 1;
        else hi = mid;
    }
    std::vector<LibraryFile> out;
    // In a sorted table the names sharing a prefix stand together, starting at the lower bound. An
    // empty prefix gives every file.
    for (; lo < fileCount_ && fileName(lo).starts_with(prefix); ++lo) out.push_back(fileAt(lo));
    return out;
}

bool LibraryIndex::readEntries() {
    // Needs an index that opened as ready. A later call repeats the first result without hashing
    // again, and a failed check is not retried.
    if (entriesRead_) return state_ == State::ready;
    entriesRead_ = true;
    entries_ = {map_.data() + entriesAt_, entriesSize_};
    if (blockHash(entries_.data, entries_.size) != entriesHash_) return fail();
    // The folded lines must begin where their entries say, in order, and end the
    // text, so that a match maps back to its entry; the text offsets are checked as
    // they are read.
    const std::uint8_t* fold = entries_.data + foldAt_;
    std::uint32_t before = 0;
    for (std::uint32_t i = 0; i < entryCount_; ++i) {
        const std::uint8_t* r = entries_.data + i * kEntryRecord;
        const std::uint32_t at = getU32(r);
        // The range tests stand before fold[at - 1], which keeps that read inside the text. If the
        // second entry says 16, byte 15 must be a line end. The file number is checked here too,
        // so search can pass it to fileAt unchecked.
        if ((i == 0 ? at != 0 : at <= before || at >= foldSize_ || fold[at - 1] != '\n') ||
            (getU32(r + 4) & kFileMask) >= fileCount_ ||
            (getU32(r + 4) >> kKindShift) > static_cast<std::uint32_t>(kindRank(LibraryEntryKind::keyword)))
            return fail();
        before = at;
    }
    // The closing line end is what lets search look for the end of a line without handling a
    // failure.
    return entryCount_ == 0 || (foldSize_ > 0 && fold[foldSize_ - 1] == '\n') || fail();
}

namespace {

struct Hit {
    int rank;
    int kind;
    std::uint32_t entry;
    // Best rank first, then kind, then the entry number, which follows the order of the files. The
    // number also settles ties, so the result does not depend on the sort being stable.
    bool operator<(const Hit& o) const {
        if (rank != o.rank) return rank < o.rank;
        if (kind != o.kind) return kind < o.kind;
        return entry < o.entry;
    }
};

}  // namespace

bool LibraryIndex::entryAt(std::uint32_t i, LibraryEntry& out) const {
    const std::uint8_t* r = entries_.data + std::size_t{i} * kEntryRecord;
    const std::uint8_t* text = entries_.data + foldAt_ + foldSize_;
    const std::size_t textSize = entriesSize_ - foldAt_ - foldSize_;
    out.kind = static_cast<LibraryEntryKind>(getU32(r + 4) >> kKindShift);
    out.file = getU32(r + 4) & kFileMask;
    std::string_view word, keyword, description;
    std::size_t at = getU32(r + 8);
    // Each step relies on the one before it having succeeded. A 4-byte word at 100 puts the
    // keyword at 105; if that is empty, the description is at 106.
    if (!viewAt(text, textSize, at, word) || !viewAt(text, textSize, at += word.size() + 1, keyword) ||
        !viewAt(text, textSize, at + keyword.size() + 1, description))
        return false;
    out.word = word;
    // A keyword opens at itself; the index keeps the word once.
    out.keyword = out.kind == LibraryEntryKind::keyword && keyword.empty() ? word : keyword;
    out.description = description;
    return true;
}

std::vector<LibraryMatch> LibraryIndex::search(const std::vector<std::string>& words, std::size_t limit,
                                               std::size_t& total) {
    // Counts every matching entry, while the returned list stops at limit.
    total = 0;
    std::vector<std::string> folded;
    for (const std::string& w : words)
        if (!w.empty()) folded.push_back(foldCase(fieldText(w)));
    // readEntries is reached only in the ready state, when there is a mapping to read. A query of
    // empty words matches nothing.
    if (folded.empty() || state_ != State::ready || !readEntries()) return {};
    // The longest word is sought through the whole text; the others within the
    // lines it is found in.
    std::stable_sort(folded.begin(), folded.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    const std::string& needle = folded.front();
    const char* fold = reinterpret_cast<const char*>(entries_.data + foldAt_);
    const char* end = fold + foldSize_;
    const std::uint8_t* table = entries_.data;
    std::vector<Hit> hits;
    std::uint32_t entry = 0;   // the entries are in the order of their lines
    for (const char* at = fold; at < end;) {
        // The needle is not empty and, having passed through fieldText, holds no tab or line end,
        // so a hit never spans two lines or runs from word into description.
        const void* found = memmem(at, static_cast<std::size_t>(end - at), needle.data(), needle.size());
        if (!found) break;
        const char* hit = static_cast<const char*>(found);
        const char* lineEnd = static_cast<const char*>(std::memchr(hit, '\n', static_cast<std::size_t>(end - hit)));
        const char* lineStart = hit;
        while (lineStart > fold && lineStart[-1] != '\n') --lineStart;
        const auto lineAt = static_cast<std::uint32_t>(lineStart - fold);
        // Forward from the last entry found: hits come in order.
        std::uint32_t lo = entry, hi = entryCount_;
        // Finds the last entry whose line begins at or before lineAt. With lines at 0, 16 and 30
        // and lineAt 16, mid 1 moves lo to 1, mid 2 moves hi to 2, and entry 1 is left.
        while (lo + 1 < hi) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (getU32(table + mid * kEntryRecord) <= lineAt) lo = mid;
            else hi = mid;
        }
        entry = lo;
        const std::string_view line(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
        bool all = true;
        for (std::size_t w = 1; w < folded.size() && all; ++w) all = line.find(folded[w]) != std::string_view::npos;
        if (all) {
            const std::size_t tab = line.find('\t');
            const std::string_view word = line.substr(0, tab);
            const std::size_t first = line.find(needle);
            // Exact and prefix ranks apply to a single-word query only. With several words, the
            // longest decides between 2 (in the word) and 3 (only in the description).
            const int rank = folded.size() == 1 ? matchRank(word, first, needle.size())
                                                : (word.find(needle) == std::string_view::npos ? 3 : 2);
            hits.push_back({rank, static_cast<int>(getU32(table + entry * kEntryRecord + 4) >> kKindShift), entry});
        }
        // Going on from the next line counts an entry once, however often the needle occurs in it.
        at = lineEnd + 1;
    }
    total = hits.size();
    const std::size_t shown = std::min(limit, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(shown), hits.end());
    std::vector<LibraryMatch> out;
    for (std::size_t i = 0; i < shown; ++i) {
        LibraryEntry e;
        if (!entryAt(hits[i].entry, e)) {
            // This unmaps the file that fold and table point into, so the search must return at
            // once and drops the matches already collected.
            fail();
            total = 0;
            return {};
        }
        out.push_back({e.kind, std::move(e.word), std::move(e.keyword), std::move(e.description), fileAt(e.file)});
    }
    return out;
}

// Gives the entries in the image's order, by the order of their files. On failure out is left
// empty, never partly filled.
bool LibraryIndex::allEntries(std::vector<LibraryEntry>& out) {
    out.clear();
    if (state_ != State::ready || !readEntries()) return false;
    out.resize(entryCount_);
    for (std::uint32_t i = 0; i < entryCount_; ++i)
        if (!entryAt(i, out[i])) {
            out.clear();
            return fail();
        }
    return true;
}

std::vector<LibraryMatch> LibraryIndex::exact(std::string_view keyword, std::size_t limit) {
    std::size_t total = 0;
    std::vector<LibraryMatch> found = search({std::string(keyword)}, limit, total);
    const std::string folded = foldCase(keyword);
    // The limit was applied before this filter, but whole-word matches rank 0 and come first, so
    // other matches cannot crowd them out.
    std::erase_if(found, [&](const LibraryMatch& m) { return foldCase(m.word) != folded; });
    return found;
}

}  // namespace lv
