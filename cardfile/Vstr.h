#pragma once
// Growable arrays of equal-sized elements in one heap block (pcFiles().heapAlloc), with a
// validity mark. A growth step of 0 fixes the capacity: the viewer's tables never grow.

#include <cstdint>

#include "base/ErrorCodes.h"

namespace lv {

constexpr char kVstrMagic[5] = {'(', '@', ')', '%', '\0'};

struct Vstr {
    char magic[5];            // kVstrMagic while the record is valid
    std::uint16_t capacity;   // elements the storage holds
    std::uint16_t count;      // elements in use
    std::uint16_t elemSize;   // bytes per element
    std::uint16_t growBy;     // least growth in elements; 0: fixed capacity
    std::uint8_t* data;       // capacity * elemSize bytes (at most 65535), or null
};

// True when the record carries its mark.
bool vstrValid(const Vstr& v);

// Takes zeroed storage for a record that holds none. 0, or errNoMemory (data null,
// no mark) when capacity * elemSize exceeds 65535 or the heap is dry.
Status vstrCreate(Vstr& v, std::uint16_t capacity, std::uint16_t elemSize, std::uint16_t growBy);

// New capacity, keeping the elements that fit. errNoMemory for a fixed array or a
// dry heap (the record is unchanged).
Status vstrResize(Vstr& v, std::uint16_t capacity);

// Without storage: as vstrCreate. With storage: empties it, the values are ignored.
Status vstrReset(Vstr& v, std::uint16_t capacity, std::uint16_t elemSize, std::uint16_t growBy);

// Releases the storage; the mark stays.
Status vstrFree(Vstr& v);

// Removes n elements from index on (cut at count).
Status vstrDelete(Vstr& v, std::int16_t index, std::int16_t n);

// Inserts n elements copied from src before index (an index past count appends).
// A fixed array cuts the insertion to its capacity; errTruncated when index is at
// or past the capacity (an append to a full array), which changes nothing.
Status vstrInsert(Vstr& v, std::int16_t index, const void* src, std::int16_t n);

}  // namespace lv
