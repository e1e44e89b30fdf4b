/*
 * Keeps equal-sized elements packed at the start of one heap block, with count as the boundary
 * between those in use and the spare room. vstrCreate or vstrReset must come first; the other
 * operations check the mark before they touch the elements. vstrInsert grows the block through
 * vstrResize, which may replace it, so pointers into data do not survive an insertion. The mark
 * outlives vstrFree, and a null data then means that there is no storage.
 */
#include "cardfile/Vstr.h"

#include <algorithm>
#include <cstring>

#include "pc/PcFiles.h"

namespace lv {

namespace {

constexpr std::uint32_t kStorageMax = 65535;

std::uint8_t* elem(Vstr& v, std::uint32_t index) { return v.data + index * v.elemSize; }

}  // namespace

bool vstrValid(const Vstr& v) {
    return std::memcmp(v.magic, kVstrMagic, sizeof kVstrMagic) == 0;
}

Status vstrCreate(Vstr& v, std::uint16_t capacity, std::uint16_t elemSize, std::uint16_t growBy) {
    const std::uint32_t bytes = std::uint32_t{capacity} * elemSize;
    // Cleared before the checks, so that either failure leaves a record without storage.
    v.data = nullptr;
    if (bytes > kStorageMax) return errNoMemory;
    auto* block = static_cast<std::uint8_t*>(pcFiles().heapAlloc(bytes));
    if (!block) return errNoMemory;
    std::memset(block, 0, bytes);
    v.data = block;
    v.capacity = capacity;
    v.count = 0;
    v.elemSize = elemSize;
    v.growBy = growBy;
    std::memcpy(v.magic, kVstrMagic, sizeof kVstrMagic);
    return errOk;
}

Status vstrResize(Vstr& v, std::uint16_t capacity) {
    if (!vstrValid(v)) return errVstrInvalid;
    if (v.growBy == 0) return errNoMemory;
    const std::uint32_t bytes = std::uint32_t{capacity} * v.elemSize;
    if (bytes > kStorageMax) return errNoMemory;
    // The new block is taken before the old one is given up, so a failed allocation leaves the
    // array as it was.
    auto* block = static_cast<std::uint8_t*>(pcFiles().heapAlloc(bytes));
    if (!block) return errNoMemory;
    const std::uint32_t oldBytes = std::uint32_t{v.capacity} * v.elemSize;
    if (v.data) {
        // Copies the smaller of the two sizes, which serves growing and shrinking alike. Bytes
        // past the copy are not cleared here, unlike in vstrCreate.
        std::memcpy(block, v.data, std::min(oldBytes, bytes));
        pcFiles().heapFree(v.data);
    }
    v.data = block;
    v.capacity = capacity;
    v.count = std::min(v.count, capacity);
    return errOk;
}

Status vstrReset(Vstr& v, std::uint16_t capacity, std::uint16_t elemSize, std::uint16_t growBy) {
    // Tested before the mark, since a record that never had storage need not carry one.
    if (!v.data) return vstrCreate(v, capacity, elemSize, growBy);
    if (!vstrValid(v)) return errVstrInvalid;
    v.count = 0;
    return errOk;
}

Status vstrFree(Vstr& v) {
    // Makes a second call do nothing.
    if (!v.data) return errOk;
    if (!vstrValid(v)) return errVstrInvalid;
    pcFiles().heapFree(v.data);
    v.data = nullptr;
    v.count = 0;
    v.capacity = 0;
    return errOk;
}

Status vstrDelete(Vstr& v, std::int16_t index, std::int16_t n) {
    if (!vstrValid(v)) return errVstrInvalid;
    if (index < 0 || n <= 0 || index >= v.count) return errOk;
    // The run reaches the end, so lowering count is enough and nothing has to move.
    if (index + n >= v.count) {
        v.count = static_cast<std::uint16_t>(index);
        return errOk;
    }
    // Of 10 elements, removing 3 from index 2 leaves a tail of 5: elements 5 to 9 move down to 2
    // to 6 and count becomes 7.
    const std::uint32_t tail = v.count - index - n;
    std::memmove(elem(v, index), elem(v, index + n), tail * v.elemSize);
    v.count = static_cast<std::uint16_t>(v.count - n);
    return errOk;
}

Status vstrInsert(Vstr& v, std::int16_t index, const void* src, std::int16_t n) {
    if (!vstrValid(v)) return errVstrInvalid;
    if (index < 0) return errOutOfBounds;
    if (n <= 0) return errOk;
    // How many elements are missing for the whole run. src must lie outside the array, because it
    // is copied only after the block may have been replaced and elements moved.
    const std::int32_t shortfall = std::int32_t{v.count} + n - v.capacity;
    if (shortfall > 0) {
        if (v.growBy != 0) {
            // Grows by growBy or by the shortfall, whichever is more: with capacity 10, count 9, n
            // 5 and growBy 2 the shortfall is 4, so the new capacity is 14.
            const std::int32_t grown = v.capacity + std::max<std::int32_t>(v.growBy, shortfall);
            if (grown > 0xFFFF) return errNoMemory;
            const Status st = vstrResize(v, static_cast<std::uint16_t>(grown));
            if (st < 0) return st;
        } else {
            if (index >= v.capacity) return errTruncated;
            // Cut to fit: the run and the elements moved up stop at the capacity.
            const std::uint32_t at = std::min<std::uint32_t>(index, v.count);
            const std::uint32_t run = std::min<std::uint32_t>(n, v.capacity - at);
            // With capacity 10, count 8, index 6 and n 3, the run takes places 6 to 8, and just
            // one of the two old elements behind it still fits: element 6 moves to 9 and element 7
            // is dropped.
            const std::uint32_t moved = std::min<std::uint32_t>(v.count - at, v.capacity - at - run);
            std::memmove(elem(v, at + run), elem(v, at), moved * v.elemSize);
            std::memcpy(elem(v, at), src, run * v.elemSize);
            // This branch is reached only when count + n exceeds the capacity, so the array always
            // ends up full.
            v.count = v.capacity;
            return errOk;
        }
    }
    std::uint32_t at = static_cast<std::uint32_t>(index);
    // An index past the end is pulled back to count, so no gap of unset elements can arise.
    if (at >= v.count) {
        at = v.count;
    } else {
        std::memmove(elem(v, at + n), elem(v, at), (v.count - at) * v.elemSize);
    }
    std::memcpy(elem(v, at), src, std::uint32_t(n) * v.elemSize);
    v.count = static_cast<std::uint16_t>(v.count + n);
    return errOk;
}

}  // namespace lv
