#include "tools/inspect/Scan.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "base/ErrorCodes.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Chain.h"
#include "tools/common/MessageText.h"
#include "tools/inspect/internal/ScanKeywords.h"
#include "viewer/Viewer.h"

namespace lv::tool {

using namespace format;

std::string cardName(std::size_t index) { return "card " + std::to_string(index + 1); }

std::string statusText(Status st) {
    return std::string(errorMessage(st)) + " (" + std::to_string(st) + ")";
}

std::string problemLine(const std::string& file, const Problem& p) {
    std::string line = escapeControls(file) + ": " + p.where;
    if (p.offset >= 0) line += " (offset " + std::to_string(p.offset) + ")";
    return line + ": " + p.what;
}

Status readRecordBytes(RecFile& f, std::int32_t offset, bool measureFirst, RecordScan& rec) {
    rec.offset = offset;
    if (measureFirst) {
        const std::int32_t measured = chainMeasure(f, offset);
        if (measured < 0) return rec.status = static_cast<Status>(measured);
    }
    // Not zeroed: only the bytes read are kept, and zeroing the largest record
    // costs more than reading a small one.
    const auto buf = std::make_unique_for_overwrite<std::uint8_t[]>(kRecordMax);
    std::uint16_t length = 0;
    rec.status = chainRead(f, offset, buf.get(), kRecordMax, length);
    if (rec.status >= 0) rec.bytes.assign(buf.get(), buf.get() + length);
    return rec.status;
}

Status readRecord(RecFile& f, std::int32_t offset, bool measureFirst, RecordScan& rec) {
    std::int32_t at = offset;
    std::uint8_t block[kBlockMax];
    const int limit = chainBlockLimit(f);
    for (int n = 0; at != 0 && n < limit; ++n) {
        std::int32_t next = 0;
        if (chainReadBlock(f, at, next, block) < 0) break;
        rec.blocks.push_back({at, block[kBlkLength] + 1});
        at = next;
    }
    return readRecordBytes(f, offset, measureFirst, rec);
}

namespace {

class Scanner {
public:
    Scanner(const std::string& path, ScanDepth depth, CardFileScan& out)
        : depth_(depth), out_(out) {
        viewerReset(v_);
        v_.kwBuf = kwBuf_;
        out_.path = path;
    }

    void run() {
        RecFile& f = v_.file;
        out_.openStatus = recOpenHeader(f, out_.path.c_str(), recModeRead);
        if (out_.openStatus < 0) {
            out_.problem("file", -1, "cannot be opened: " + statusText(out_.openStatus));
            return;
        }
        fileHeader();
        if (out_.cardFile) {
            cardHeader();
            const bool whole = depth_ == ScanDepth::whole;
            if (whole) {
                tree();
                bar();
                cardIndex();
                cards();
            }
            scanKeywords(v_, out_, whole ? KeywordCheck::lookUpEach : KeywordCheck::walkOnly);
        }
        recCloseHeader(f);
    }

private:
    RecFile& file() { return v_.file; }

    void fileHeader() {
        out_.file = file().header;
        out_.realLength = recSeek(file(), 0, SeekOrigin::end);
        if (out_.realLength < 0) {
            out_.problem(
                "file", -1,
                "its length cannot be had: " + statusText(static_cast<Status>(out_.realLength)));
            out_.realLength = 0;
            return;
        }
        if (out_.realLength < static_cast<std::int32_t>(kFileHeaderSize)) {
            out_.problem("file header", 0, "the file is " + std::to_string(out_.realLength) +
                                               " bytes, shorter than its 32-byte header");
            sourceHint();
            return;
        }
        const bool foreign =
            out_.file.version < kVersion || (out_.file.flags & kRefusedFlagBits) != 0;
        const Status st = cardFileCheck(file().header, out_.realLength);
        // The readers bound their walks by the file's length: the real one, whatever
        // the header says.
        file().header.fileLength = out_.realLength;
        if (st == errNotLvc) {
            out_.problem("file header", kHdrFileLength,
                         "the length field says " + std::to_string(out_.file.fileLength) +
                             ", the file has " + std::to_string(out_.realLength) + " bytes: " +
                             statusText(st));
        } else if (st == errWrongFormat) {
            out_.problem("file header", kHdrVersion,
                         "version " + std::to_string(out_.file.version) + ", flags " +
                             std::to_string(out_.file.flags) +
                             " (the viewer needs version 200 or more and flag bits 0-3 clear): " +
                             statusText(st));
        } else if (st < 0) {
            out_.problem("file header", 0, statusText(st));
        }
        // Past a header of some other kind of file, every further offset is noise.
        if (foreign) {
            out_.problem("file", -1, "not a card file: nothing after its header is read");
            sourceHint();
            return;
        }
        out_.cardFile = true;
    }

    // A card source given where a card file belongs is a common slip: say so.
    void sourceHint() {
        std::uint8_t head[kSourceProbe];
        const std::int32_t got = recTransfer(file(), RecDirection::read, head, sizeof head, 0);
        if (got <= 0) return;
        const std::string_view text(reinterpret_cast<const char*>(head),
                                    static_cast<std::size_t>(got));
        if (text.starts_with("@") || text.find("\n@card") != std::string_view::npos) {
            out_.problem("file", -1,
                         "it looks like a card source: lvtool build makes a card file of it");
        }
    }

    static constexpr std::size_t kSourceProbe = 4096;

    void cardHeader() {
        std::uint8_t bytes[kCardHeaderSize] = {};
        const std::int32_t got = recReadAt(file(), bytes, kCardHeaderSize, kCardHeaderOffset);
        if (got != static_cast<std::int32_t>(kCardHeaderSize)) {
            out_.problem("card file header", kCardHeaderOffset,
                         "cut short by the end of the file: " + statusText(errReadWrite));
        }
        if (cardFileHeaderDecode(bytes, out_.card) == errOk) {
            out_.cardHeaderOk = got == static_cast<std::int32_t>(kCardHeaderSize);
            return;
        }
        out_.problem("card file header", kCardHeaderOffset + kChTitle,
                     "the window title has no zero byte within its 80 bytes: " +
                         statusText(errDataMismatch));
        bytes[kChTitle + kTitleSize - 1] = 0;  // read the other fields all the same
        cardFileHeaderDecode(bytes, out_.card);
    }

    void tree() {
        std::uint8_t length[2] = {};
        if (recTransfer(file(), RecDirection::read, length, 2, kTreeLengthOffset) != 2) {
            out_.problem("decoding tree", kTreeLengthOffset,
                         "its length is cut short by the end of the file");
            return;
        }
        out_.treeLength = getU16(length);
        std::uint16_t want = out_.treeLength;
        if (want > kTreeMaxBytes) {
            out_.problem("decoding tree", kTreeLengthOffset,
                         "its length " + std::to_string(want) +
                             " is above 1020 bytes (255 nodes): " + statusText(errDataMismatch));
            want = kTreeMaxBytes;
        }
        out_.tree.resize(want);
        const std::int32_t got =
            want ? recTransfer(file(), RecDirection::read, out_.tree.data(), want, kTreeOffset) : 0;
        if (got != want) {
            out_.problem("decoding tree", kTreeOffset,
                         "cut short by the end of the file: " + statusText(errReadWrite));
            out_.tree.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
    }

    void record(const std::string& where, std::int32_t offset, bool measureFirst, RecordScan& rec) {
        if (readRecord(file(), offset, measureFirst, rec) < 0) {
            out_.problem(where, offset, "cannot be read: " + statusText(rec.status));
        }
    }

    DecodedText decode(const std::uint8_t* data, std::size_t length) {
        return cardTextDecode(decoder_, out_.tree.data(),
                              static_cast<std::uint16_t>(out_.tree.size()), data, length);
    }

    void bar() {
        record("button bar", out_.card.barOffset, true, out_.bar);
        const auto& b = out_.bar.bytes;
        if (b.size() < 2) return;  // no button bar
        const std::size_t n = b[0];
        if (1 + n > b.size()) {
            out_.problem("button bar", out_.bar.offset,
                         "its " + std::to_string(n) + " hot keys run past its " +
                             std::to_string(b.size()) + " bytes");
            out_.hotKeys.assign(b.begin() + 1, b.end());
            return;
        }
        out_.hotKeys.assign(b.begin() + 1, b.begin() + 1 + static_cast<std::ptrdiff_t>(n));
        out_.barTextOk = true;
        out_.barText = decode(b.data() + 1 + n, b.size() - 1 - n);
    }

    static std::vector<std::int32_t> entries(const std::vector<std::uint8_t>& bytes) {
        std::vector<std::int32_t> e;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
            e.push_back(getI32(bytes.data() + i));
        return e;
    }

    void pageVerdict(const std::string& where, const RecordScan& rec) {
        if (rec.status < 0) return;
        if (rec.bytes.size() % 4 != 0) {
            out_.problem(where, rec.offset,
                         std::to_string(rec.bytes.size()) +
                             " bytes are not whole 4-byte entries: " + statusText(errDataMismatch));
        }
        if (rec.bytes.size() > kIndexPageBytes) {
            out_.problem(where, rec.offset,
                         std::to_string(rec.bytes.size() / 4) +
                             " entries, above the 64 a page holds: " + statusText(errDataMismatch));
        }
    }

    void cardIndex() {
        record("card index root page", out_.file.cardIndexRoot, false, out_.root);
        pageVerdict("card index root page", out_.root);
        out_.rootEntries = entries(out_.root.bytes);
        const std::size_t pages = std::min(out_.rootEntries.size(), kIndexPageEntries);
        for (std::size_t k = 0; k < pages; ++k) {
            const std::string where = "card index leaf page " + std::to_string(k + 1);
            RecordScan leaf;
            record(where, out_.rootEntries[k], false, leaf);
            pageVerdict(where, leaf);
            out_.leafEntries.push_back(entries(leaf.bytes));
            out_.leaves.push_back(std::move(leaf));
        }
    }

    void cards() {
        std::int32_t count = out_.card.cardCount;
        if (count < 0 || count > static_cast<std::int32_t>(kMaxCards)) {
            out_.problem("card file header", kCardHeaderOffset + kChCardCount,
                         "card count " + std::to_string(count) + " lies outside 0 to 4096");
            count = count < 0 ? 0 : static_cast<std::int32_t>(kMaxCards);
        }
        out_.cards.resize(static_cast<std::size_t>(count));
        for (std::size_t n = 0; n < out_.cards.size(); ++n) card(n, out_.cards[n]);
    }

    void card(std::size_t n, CardScan& c) {
        const std::size_t page = n / kIndexPageEntries;
        const std::size_t slot = n % kIndexPageEntries;
        if (page >= out_.leafEntries.size() || slot >= out_.leafEntries[page].size()) {
            out_.problem(cardName(n), -1,
                         "the card index does not hold it: " + statusText(errOutOfBounds));
            return;
        }
        c.indexed = true;
        record(cardName(n), out_.leafEntries[page][slot], true, c.record);
        const auto& r = c.record.bytes;
        if (c.record.status < 0) return;
        const void* end = r.size() > kCardTitle
                              ? std::memchr(r.data() + kCardTitle, 0, r.size() - kCardTitle)
                              : nullptr;
        if (!end) {
            out_.problem(cardName(n), c.record.offset,
                         r.size() < kCardHeadFixed
                             ? "its " + std::to_string(r.size()) +
                                   " bytes are shorter than a card header: " +
                                   statusText(errDataMismatch)
                             : "its title has no zero byte within the record: " +
                                   statusText(errDataMismatch));
            return;
        }
        c.headerOk = true;
        c.defaultLink = r[kCardDefaultLink];
        c.width = getI16(r.data() + kCardWidth);
        c.lines = getI16(r.data() + kCardLines);
        const auto* titleEnd = static_cast<const std::uint8_t*>(end);
        c.title.assign(r.data() + kCardTitle, titleEnd);
        c.textAt = static_cast<std::size_t>(titleEnd - r.data()) + 1;
        c.text = decode(r.data() + c.textAt, r.size() - c.textAt);
    }

    Viewer v_;
    Decoder decoder_;  // this scan's own: scans may run side by side
    std::uint8_t kwBuf_[kKeywordNodeMax];
    ScanDepth depth_;
    CardFileScan& out_;
};

}  // namespace

CardFileScan scanCardFile(const std::string& path, ScanDepth depth) {
    CardFileScan out;
    auto scanner = std::make_unique<Scanner>(path, depth, out);
    scanner->run();
    return out;
}

}  // namespace lv::tool
