/*
 * Reads a card file through one open RecFile and gathers what it finds, with a list of problems,
 * in a CardFileScan. Scanner reads both headers at once, judges whether the rest is worth reading,
 * and then either walks the keywords alone for a link target or takes every structure in turn. The
 * order counts: texts are decoded with the tree read before them, and cards are located through
 * the index pages read before them. A damaged part is noted and the next one tried; failing to
 * open the file, or finding another kind of file, ends the scan.
 */
#include "tools/inspect/Scan.h"

#include <cstring>
#include <string_view>

#include "base/ErrorCodes.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Chain.h"
#include "tools/common/MessageText.h"
#include "tools/inspect/internal/ScanKeywords.h"

namespace lv::tool {

using namespace format;

std::string cardName(std::size_t index) { return "card " + std::to_string(index + 1); }

std::string statusText(Status st) {
    return std::string(errorMessage(st)) + " (" + std::to_string(st) + ")";
}

std::string problemLine(const std::string& file, const Problem& p) {
    std::string line = escapeControls(file) + ": " + p.where;
    // A negative offset means the part has no place of its own, and the brackets are left out:
    // "a.x: card 3: ..." against "a.x: card 3 (offset 512): ...".
    if (p.offset >= 0) line += " (offset " + std::to_string(p.offset) + ")";
    return line + ": " + p.what;
}

Status readRecordBytes(RecFile& f, std::int32_t offset, bool measureFirst, RecordScan& rec) {
    rec.offset = offset;
    // Measuring first means that a chain which fails it is never read: its status is stored and
    // rec.bytes is left alone.
    if (measureFirst) {
        const std::int32_t measured = chainMeasure(f, offset);
        if (measured < 0) return rec.status = static_cast<Status>(measured);
    }
    return rec.status = chainReadRecord(f, offset, rec.bytes);
}

// Goes over the chain twice: once block by block to list where it lies, then through the ordinary
// reader for the bytes. The result and rec.status come from the second pass alone.
Status readRecord(RecFile& f, std::int32_t offset, bool measureFirst, RecordScan& rec) {
    std::int32_t at = offset;
    std::uint8_t block[kBlockMax];
    const int limit = chainBlockLimit(f);
    // Offset 0 ends a chain. The limit ends the walk when damaged links lead back to an earlier
    // block, which would otherwise add blocks forever.
    for (int n = 0; at != 0 && n < limit; ++n) {
        std::int32_t next = 0;
        // No problem is noted here; the list just stays short, and the read below gives the status
        // to report.
        if (chainReadBlock(f, at, next, block) < 0) break;
        rec.blocks.push_back({at, block[kBlkLength] + 1});
        at = next;
    }
    return readRecordBytes(f, offset, measureFirst, rec);
}

namespace {

// One scan of one file: construct it, call run() once, then drop it. Results go straight into the
// caller's CardFileScan, which must outlive it, as must the function seen points to.
class Scanner {
public:
    // seen null: the whole file; otherwise what a link into it needs, keywords to seen.
    Scanner(const std::string& path, const KeywordSeen* seen, CardFileScan& out)
        : seen_(seen), out_(out) {
        recInit(file_, 1);
        out_.path = path;
    }

    void run() {
        out_.openStatus = recOpen(file_, out_.path.c_str(), recModeRead);
        // A header read that fails counts as a failed open, so callers have one status to test.
        if (out_.openStatus >= 0) out_.openStatus = readHeaders();
        if (out_.openStatus < 0) {
            recClose(file_);
            out_.problem("file", -1, "cannot be opened: " + statusText(out_.openStatus));
            return;
        }
        fileHeader();
        if (out_.cardFile) {
            cardHeader();
            if (seen_) {
                // An empty function has nobody to take the keywords, so the walk is skipped and
                // the headers are all that is read.
                if (*seen_) walkKeywords(file_, out_, *seen_);
            } else {
                // tree() must precede bar() and cards(), which decode with it, and cardIndex()
                // must precede cards(), which takes its offsets from the leaf pages.
                tree();
                bar();
                cardIndex();
                cards();
                scanKeywords(file_, kwBuf_, out_);
            }
        }
        recClose(file_);
    }

private:
    // The two headers lie one after the other at the start of the file: one read
    // takes both. The file header is decoded as the viewer's open decodes it.
    Status readHeaders() {
        // A short file gives fewer bytes than asked for without being an error. headers_ starts
        // zeroed, so the missing part reads as zeros, and headersGot_ lets cardHeader() tell.
        const std::int32_t got = recReadAt(file_, &headers_, sizeof headers_, 0);
        if (got < 0) return static_cast<Status>(got);
        headersGot_ = static_cast<std::size_t>(got);
        fileHeaderDecode(headers_.file, file_.header);
        return errOk;
    }

    void fileHeader() {
        // Copied before fileLength is overwritten below, so out_.file keeps the length the header
        // claims.
        out_.file = file_.header;
        out_.realLength = recSeek(file_, 0, SeekOrigin::end);
        if (out_.realLength < 0) {
            out_.problem(
                "file", -1,
                "its length cannot be had: " + statusText(static_cast<Status>(out_.realLength)));
            // Callers get a length that is never negative. cardFile stays false, so run() reads
            // nothing further.
            out_.realLength = 0;
            return;
        }
        if (out_.realLength < static_cast<std::int32_t>(kFileHeaderSize)) {
            out_.problem("file header", 0, "the file is " + std::to_string(out_.realLength) +
                                               " bytes, shorter than its 32-byte header");
            sourceHint();
            return;
        }
        // Judged from version and flags alone. A wrong length field is reported but does not end
        // the scan: if the header says 5000 and the file has 4800 bytes, reading goes on, bounded
        // by 4800.
        const bool foreign =
            out_.file.version < kVersion || (out_.file.flags & kRefusedFlagBits) != 0;
        // Must come before the header's length is replaced, or the claimed length could no longer
        // be compared with the real one.
        const Status st = cardFileCheck(file_.header, out_.realLength);
        // The readers bound their walks by the file's length: the real one, whatever
        // the header says.
        file_.header.fileLength = out_.realLength;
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
        const std::int32_t got = recTransfer(file_, RecDirection::read, head, sizeof head, 0);
        if (got <= 0) return;
        const std::string_view text(reinterpret_cast<const char*>(head),
                                    static_cast<std::size_t>(got));
        // The marker counts at the very start or at the start of a line, so a source that opens
        // with other lines is still recognized if "@card" begins a line within the bytes read.
        if (text.starts_with("@") || text.find("\n@card") != std::string_view::npos) {
            out_.problem("file", -1,
                         "it looks like a card source: lvtool build makes a card file of it");
        }
    }

    // Bounds the stack buffer of sourceHint(); a first "@card" line beyond this many bytes goes
    // unnoticed.
    static constexpr std::size_t kSourceProbe = 4096;

    void cardHeader() {
        auto& bytes = headers_.card;
        // A header cut short is still decoded, with zeros for the missing bytes, but can never set
        // cardHeaderOk.
        const bool whole = headersGot_ == sizeof headers_;
        if (!whole) {
            out_.problem("card file header", kCardHeaderOffset,
                         "cut short by the end of the file: " + statusText(errReadWrite));
        }
        if (cardFileHeaderDecode(bytes, out_.card) == errOk) {
            out_.cardHeaderOk = whole;
            return;
        }
        out_.problem("card file header", kCardHeaderOffset + kChTitle,
                     "the window title has no zero byte within its 80 bytes: " +
                         statusText(errDataMismatch));
        // Ending the title by force costs its last byte and lets the second decode get through.
        // cardHeaderOk stays false, so the damage remains visible.
        bytes[kChTitle + kTitleSize - 1] = 0;  // read the other fields all the same
        cardFileHeaderDecode(bytes, out_.card);
    }

    void tree() {
        std::uint8_t length[2] = {};
        if (recTransfer(file_, RecDirection::read, length, 2, kTreeLengthOffset) != 2) {
            out_.problem("decoding tree", kTreeLengthOffset,
                         "its length is cut short by the end of the file");
            return;
        }
        // Keeps the stated length even when it is too large. A field of 2000 leaves treeLength at
        // 2000, while want drops to 1020 and no more than that is read.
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
            want ? recTransfer(file_, RecDirection::read, out_.tree.data(), want, kTreeOffset) : 0;
        // Covers both a short and a failed read. The vector was sized in advance, so it is cut
        // back to the bytes that arrived, or to none, lest zero filling pass for nodes.
        if (got != want) {
            out_.problem("decoding tree", kTreeOffset,
                         "cut short by the end of the file: " + statusText(errReadWrite));
            out_.tree.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
    }

    // Reads a record and reports a failure under the given name. Callers look at rec.status or the
    // bytes afterwards and need not report the failure again.
    void record(const std::string& where, std::int32_t offset, bool measureFirst, RecordScan& rec) {
        if (readRecord(file_, offset, measureFirst, rec) < 0) {
            out_.problem(where, offset, "cannot be read: " + statusText(rec.status));
        }
    }

    // Uses whatever part of the tree was read, so tree() must have run. Its 1020-byte limit keeps
    // the size within 16 bits.
    DecodedText decode(const std::uint8_t* data, std::size_t length) {
        return cardTextDecode(decoder_, out_.tree.data(),
                              static_cast<std::uint16_t>(out_.tree.size()), data, length);
    }

    void bar() {
        record("button bar", out_.card.barOffset, true, out_.bar);
        const auto& b = out_.bar.bytes;
        if (b.size() < 2) return;  // no button bar
        // The record is a count n, then n hot keys, then the encoded text. With 12 bytes and n =
        // 3, the keys are bytes 1 to 3 and the text is the 8 bytes from 4 on.
        const std::size_t n = b[0];
        // Checked before the subtraction below, which would wrap round. With 5 bytes and n = 6,
        // the 4 bytes after the count are kept as hot keys and there is no text.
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
        // Takes whole entries only: 10 bytes give 2 entries, and the 2 bytes left over are for
        // pageVerdict() to report.
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
            e.push_back(getI32(bytes.data() + i));
        return e;
    }

    void pageVerdict(const std::string& where, const RecordScan& rec) {
        // record() has already reported a failed read; judging its size would add a second problem
        // for the same cause.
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
        // Entries past the page limit stay in rootEntries but are not followed, which bounds the
        // reads a damaged root page can cause.
        const std::size_t pages = std::min(out_.rootEntries.size(), kIndexPageEntries);
        for (std::size_t k = 0; k < pages; ++k) {
            const std::string where = "card index leaf page " + std::to_string(k + 1);
            RecordScan leaf;
            record(where, out_.rootEntries[k], false, leaf);
            pageVerdict(where, leaf);
            // Pushed even for a leaf that failed, so that position k stays page k for card(). It
            // also has to come before the move below, which empties leaf.
            out_.leafEntries.push_back(entries(leaf.bytes));
            out_.leaves.push_back(std::move(leaf));
        }
    }

    void cards() {
        std::int32_t count = out_.card.cardCount;
        // The count sizes the vector below, so it is clamped first: -1 becomes 0 and 5000 becomes
        // 4096. out_.card keeps the number as the file has it.
        if (count < 0 || count > static_cast<std::int32_t>(kMaxCards)) {
            out_.problem("card file header", kCardHeaderOffset + kChCardCount,
                         "card count " + std::to_string(count) + " lies outside 0 to 4096");
            count = count < 0 ? 0 : static_cast<std::int32_t>(kMaxCards);
        }
        out_.cards.resize(static_cast<std::size_t>(count));
        for (std::size_t n = 0; n < out_.cards.size(); ++n) card(n, out_.cards[n]);
    }

    void card(std::size_t n, CardScan& c) {
        // Cards fill the leaf pages in order, 64 to a page: n = 130 lies in page 2, slot 2, both
        // counted from 0.
        const std::size_t page = n / kIndexPageEntries;
        const std::size_t slot = n % kIndexPageEntries;
        // A short or failed leaf page costs just the cards it should have held; each is reported
        // and keeps its default fields.
        if (page >= out_.leafEntries.size() || slot >= out_.leafEntries[page].size()) {
            out_.problem(cardName(n), -1,
                         "the card index does not hold it: " + statusText(errOutOfBounds));
            return;
        }
        c.indexed = true;
        record(cardName(n), out_.leafEntries[page][slot], true, c.record);
        const auto& r = c.record.bytes;
        if (c.record.status < 0) return;
        // The search stays inside the record. The size test also keeps the length from wrapping
        // round when the record ends before the title.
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
        // Set only once the title's end is found, so a reader that sees it true can rely on the
        // fields below being filled in.
        c.headerOk = true;
        c.defaultLink = r[kCardDefaultLink];
        c.width = getI16(r.data() + kCardWidth);
        c.lines = getI16(r.data() + kCardLines);
        const auto* titleEnd = static_cast<const std::uint8_t*>(end);
        c.title.assign(r.data() + kCardTitle, titleEnd);
        // The text starts right after the title's zero byte: a 4-character title puts it 5 bytes
        // past kCardTitle. If that zero is the record's last byte, the text has length 0.
        c.textAt = static_cast<std::size_t>(titleEnd - r.data()) + 1;
        c.text = decode(r.data() + c.textAt, r.size() - c.textAt);
    }

    // Byte arrays alone, so there is no padding and one read can fill both. The assertion below
    // ties the layout to the card header's offset in the file.
    struct Headers {
        std::uint8_t file[kFileHeaderSize];
        std::uint8_t card[kCardHeaderSize];
    };
    static_assert(sizeof(Headers) == kCardHeaderOffset + kCardHeaderSize);

    RecFile file_;
    Headers headers_{};
    std::size_t headersGot_ = 0;  // the bytes of headers_ the file held
    Decoder decoder_;  // this scan's own: scans may run side by side
    // Working space handed to scanKeywords() for its lookups; the walk for a link target does
    // without it.
    std::uint8_t kwBuf_[kKeywordNodeMax];
    const KeywordSeen* seen_;
    CardFileScan& out_;
};

CardFileScan scan(const std::string& path, const KeywordSeen* seen) {
    CardFileScan out;
    Scanner(path, seen, out).run();
    return out;
}

}  // namespace

// The null pointer is what asks for the whole file.
CardFileScan scanCardFile(const std::string& path) { return scan(path, nullptr); }

// seen is passed by address, so even an empty function gives a non-null pointer and never turns
// into a whole scan. The pointer is used only during this call.
CardFileScan scanLinkTarget(const std::string& path, const KeywordSeen& seen) {
    return scan(path, &seen);
}

}  // namespace lv::tool
