#include "cardfile/Chain.h"

#include <algorithm>
#include <cstring>

#include "cardfile/ByteOrder.h"

namespace lv {

using namespace format;

namespace {

// Blocks in front of the first block that only pass on to the next one carry a
// length byte of 7 or less and a next offset. Both readers pass over them alike.
enum class Head : std::uint8_t { tooSmall, forward, first };

constexpr std::uint8_t kEmptyFirstLength = kFirstBlockHead - 1;  // 7: head only
constexpr std::uint8_t kHeadOnlyLength = kLaterBlockHead - 1;    // 5: sync and next

Head classify(std::uint8_t length, std::int32_t next) {
    if (length < kHeadOnlyLength) return Head::tooSmall;
    if (length <= kEmptyFirstLength && next != 0) return Head::forward;
    if (length < kEmptyFirstLength) return Head::tooSmall;
    return Head::first;
}

}  // namespace

int chainBlockLimit(const RecFile& f) {
    const std::int32_t length = std::max<std::int32_t>(f.header.fileLength, 0);
    return std::max(kChainMaxBlocks, length / static_cast<std::int32_t>(kLaterBlockHead) + 1);
}

Status chainReadBlock(RecFile& f, std::int32_t offset, std::int32_t& next,
                      std::uint8_t (&block)[kBlockMax]) {
    if (offset < 0) return errSeek;
    const std::int32_t got = recTransfer(f, RecDirection::read, block, kBlockMax, offset);
    if (got < 0) return static_cast<Status>(got);
    if (got < 2) return errReadWrite;
    if (block[kBlkSync] != kSyncByte) return errSync;
    const std::uint8_t length = block[kBlkLength];
    if (length + 1 > got) return errReadWrite;
    if (length < kHeadOnlyLength) return errDataMismatch;
    next = getI32(block + kBlkNext);
    return static_cast<Status>(length - kHeadOnlyLength);
}

std::int32_t chainMeasure(RecFile& f, std::int32_t offset) {
    const int limit = chainBlockLimit(f);
    for (int blocks = 0; blocks < limit; ++blocks) {
        if (offset < 0) return errSeek;
        std::uint8_t head[kFirstBlockHead];
        const std::int32_t got = recTransfer(f, RecDirection::read, head, sizeof head, offset);
        if (got < 0) return got;
        if (got < 2) return errReadWrite;
        if (head[kBlkSync] != kSyncByte) return errSync;
        const std::uint8_t length = head[kBlkLength];
        if (got < std::min<std::int32_t>(length + 1, sizeof head)) return errReadWrite;
        const std::int32_t next = getI32(head + kBlkNext);
        switch (classify(length, next)) {
        case Head::tooSmall: return errDataMismatch;
        case Head::first: return getU16(head + kBlkTotal);
        case Head::forward: offset = next; break;
        }
    }
    return errDataMismatch;
}

namespace {

// Blocks of a chain taken from one positioned read of the file around them: the
// writer puts a record's blocks one after another, so the read at the first block,
// as long as the whole record, holds them all. A block outside what was read (a
// chain that jumps, or one longer than the read) is read anew from its offset.
class BlockReader {
public:
    // want: the bytes the chain may span (the reader never reads more than kWindow).
    BlockReader(RecFile& f, std::size_t want)
        : f_(f), want_(std::clamp<std::size_t>(want, kBlockMax, sizeof buf_)) {}

    // The block at offset, as chainReadBlock gives it: the bytes after its 6-byte
    // head (L - 5) or an error; block points at its L + 1 bytes. With headOnly the
    // block need only be there as far as chainMeasure reads it (its first 8 bytes),
    // so a record is measured before the rest of its first block is asked for.
    Status block(std::int32_t offset, const std::uint8_t*& block, std::int32_t& next,
                 bool headOnly = false) {
        if (offset < 0) return errSeek;
        if (!holds(offset, kBlkSync + 1)) {
            const Status st = load(offset);
            if (st < 0) return st;
        }
        std::int64_t avail = start_ + got_ - std::int64_t{offset};
        if (avail < 2) return errReadWrite;
        block = buf_ + (offset - start_);
        if (block[kBlkSync] != kSyncByte) return errSync;
        const std::uint8_t length = block[kBlkLength];
        const std::int64_t need = headOnly ? std::min<std::int64_t>(length + 1, kFirstBlockHead) : length + 1;
        if (need > avail && start_ != offset) {
            // The block runs past what was read: read from it.
            const Status st = load(offset);
            if (st < 0) return st;
            avail = got_;
            block = buf_;
            if (avail < 2) return errReadWrite;
        }
        if (need > avail) return errReadWrite;
        if (length < kHeadOnlyLength) return errDataMismatch;
        next = getI32(block + kBlkNext);
        return static_cast<Status>(length - kHeadOnlyLength);
    }

private:
    static constexpr std::size_t kWindow = chainSpan(kCardDataMax);

    bool holds(std::int32_t offset, std::size_t bytes) const {
        return got_ >= 0 && offset >= start_ &&
               std::int64_t{offset} + static_cast<std::int64_t>(bytes) <= std::int64_t{start_} + got_;
    }

    Status load(std::int32_t offset) {
        // Nothing lies past the file's length: a read that would only find its end there is not made.
        const std::int32_t room = f_.header.fileLength - offset;
        const std::size_t want = room > 0 ? std::min(want_, static_cast<std::size_t>(room)) : want_;
        const std::int32_t got = recReadAt(f_, buf_, want, offset);
        if (got < 0) return static_cast<Status>(got);
        start_ = offset;
        got_ = got;
        return errOk;
    }

    RecFile& f_;
    std::size_t want_;
    std::int32_t start_ = 0;
    std::int32_t got_ = -1;  // bytes in buf_ from start_; -1: nothing read yet
    std::uint8_t buf_[kWindow];
};

// A record read block by block: measured at its first block's head, then its
// first block taken whole, then its data gathered.
class RecordReader {
public:
    RecordReader(RecFile& f, std::size_t span) : blocks_(f, span), limit_(chainBlockLimit(f)) {}

    // Passes over forwarding blocks to the first block of the chain at offset and
    // reads its head, as chainMeasure does; the record's total length, or an error.
    std::int32_t measure(std::int32_t offset) {
        for (;;) {
            if (visited_ == limit_) return errDataMismatch;
            ++visited_;
            std::int32_t next = 0;
            const Status after = blocks_.block(offset, block_, next, true);
            if (after < 0) return after;
            switch (classify(block_[kBlkLength], next)) {
            case Head::tooSmall: return errDataMismatch;
            case Head::forward: offset = next; continue;
            case Head::first: break;
            }
            first_ = offset;
            total_ = getU16(block_ + kBlkTotal);
            return static_cast<std::int32_t>(total_);
        }
    }

    // After measure: the first block whole. 0 or an error (errReadWrite when it
    // runs past the end of the file).
    Status start() {
        std::int32_t next = 0;
        const Status after = blocks_.block(first_, block_, next);
        if (after < 0) return after;
        next_ = next;
        data_ = block_ + kFirstBlockHead;
        dataLen_ = static_cast<std::size_t>(after) - (kFirstBlockHead - kLaterBlockHead);
        return errOk;
    }

    // After start: copies the record into dest (room for the total). 0, or an error
    // with gathered the bytes stored. dest may be null for an empty record.
    Status gather(std::uint8_t* dest, std::size_t& gathered) {
        gathered = 0;
        for (;;) {
            const std::size_t take = std::min(dataLen_, total_ - gathered);
            if (take != 0) std::memcpy(dest + gathered, data_, take);
            gathered += take;
            if (next_ == 0) break;
            if (visited_ == limit_) return errDataMismatch;
            ++visited_;
            std::int32_t next = 0;
            const Status after = blocks_.block(next_, block_, next);
            if (after < 0) return after;
            next_ = next;
            data_ = block_ + kLaterBlockHead;
            dataLen_ = static_cast<std::size_t>(after);
        }
        return gathered < total_ ? errDataMismatch : errOk;
    }

private:
    BlockReader blocks_;
    int limit_;
    int visited_ = 0;
    std::int32_t first_ = 0;
    const std::uint8_t* block_ = nullptr;
    std::int32_t next_ = 0;
    std::size_t total_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::size_t dataLen_ = 0;
};

}  // namespace

Status chainRead(RecFile& f, std::int32_t offset, std::uint8_t* dest, std::size_t destSize,
                 std::uint16_t& length) {
    length = 0;
    if (offset == 0) return errOk;
    RecordReader r(f, chainSpan(destSize));
    const std::int32_t total = r.measure(offset);
    if (total < 0) return static_cast<Status>(total);
    // The first block is read whole before its total is weighed against the
    // destination, as a block-by-block reader would.
    const Status first = r.start();
    if (first < 0) return first;
    if (static_cast<std::size_t>(total) > destSize) return errDataMismatch;
    std::size_t gathered = 0;
    const Status st = r.gather(dest, gathered);
    length = static_cast<std::uint16_t>(gathered);
    return st;
}

Status chainReadRecord(RecFile& f, std::int32_t offset, std::vector<std::uint8_t>& record) {
    record.clear();
    if (offset == 0) return errOk;
    RecordReader r(f, chainSpan(kRecordMax));
    const std::int32_t total = r.measure(offset);
    if (total < 0) return static_cast<Status>(total);
    Status st = r.start();
    if (st < 0) return st;
    record.resize(static_cast<std::size_t>(total));
    std::size_t gathered = 0;
    st = r.gather(record.data(), gathered);
    if (st < 0) record.clear();
    return st;
}

Status chainReadVstr(RecFile& f, std::int32_t offset, Vstr& v) {
    if (!vstrValid(v)) return errVstrInvalid;
    // Measured, the size checked, then read: a record the array cannot take is
    // refused as such even when its blocks are damaged.
    RecordReader r(f, chainSpan(std::size_t{v.capacity} * v.elemSize));
    const std::int32_t total = r.measure(offset);
    if (total < 0) return static_cast<Status>(total);
    if (v.elemSize == 0 || total % v.elemSize != 0) return errDataMismatch;
    const auto elems = static_cast<std::uint16_t>(total / v.elemSize);
    if (elems > v.capacity) {
        const Status grown = vstrResize(v, elems);
        if (grown < 0) return grown;
    }
    std::size_t gathered = 0;
    Status st = r.start();
    if (st >= 0) st = r.gather(v.data, gathered);
    if (st < 0) return st;
    v.count = elems;
    return errOk;
}

}  // namespace lv
