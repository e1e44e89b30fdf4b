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

Status chainRead(RecFile& f, std::int32_t offset, std::uint8_t* dest, std::size_t destSize,
                 std::uint16_t& length) {
    length = 0;
    std::size_t gathered = 0;
    std::size_t total = 0;
    bool seenFirst = false;
    std::uint8_t block[kBlockMax];
    const int limit = chainBlockLimit(f);
    for (int blocks = 0; offset != 0; ++blocks) {
        if (blocks == limit) {
            length = static_cast<std::uint16_t>(gathered);
            return errDataMismatch;
        }
        std::int32_t next = 0;
        const Status after = chainReadBlock(f, offset, next, block);
        if (after < 0) {
            length = static_cast<std::uint16_t>(gathered);
            return after;
        }
        const std::uint8_t* data = block + kLaterBlockHead;
        std::size_t dataLen = static_cast<std::size_t>(after);
        if (!seenFirst) {
            const Head kind = classify(block[kBlkLength], next);
            if (kind == Head::tooSmall) return errDataMismatch;
            if (kind == Head::forward) {
                offset = next;
                continue;
            }
            seenFirst = true;
            total = getU16(block + kBlkTotal);
            if (total > destSize) return errDataMismatch;
            data = block + kFirstBlockHead;
            dataLen -= kFirstBlockHead - kLaterBlockHead;
        }
        const std::size_t take = std::min(dataLen, total - gathered);
        std::memcpy(dest + gathered, data, take);
        gathered += take;
        offset = next;
    }
    length = static_cast<std::uint16_t>(gathered);
    return gathered < total ? errDataMismatch : errOk;
}

Status chainReadVstr(RecFile& f, std::int32_t offset, Vstr& v) {
    if (!vstrValid(v)) return errVstrInvalid;
    const std::int32_t measured = chainMeasure(f, offset);
    if (measured < 0) return static_cast<Status>(measured);
    if (v.elemSize == 0 || measured % v.elemSize != 0) return errDataMismatch;
    const auto elems = static_cast<std::uint16_t>(measured / v.elemSize);
    if (elems > v.capacity) {
        const Status grown = vstrResize(v, elems);
        if (grown < 0) return grown;
    }
    std::uint16_t length = 0;
    const Status st = chainRead(f, offset, v.data, std::size_t{v.capacity} * v.elemSize, length);
    if (st < 0) return st;
    // Both readers find the same first block, so only a file changed meanwhile differs.
    if (length != measured) return errDataMismatch;
    v.count = static_cast<std::uint16_t>(length / v.elemSize);
    return errOk;
}

}  // namespace lv
