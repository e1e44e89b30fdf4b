#pragma once
// Chained records: a record stored as linked blocks of at most 256 bytes, each with
// a length byte and the sync byte, named by the file offset of its first block.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cardfile/Format.h"
#include "cardfile/RecFile.h"
#include "cardfile/Vstr.h"

namespace lv {

// More blocks than the longest record needs in full blocks.
constexpr int kChainMaxBlocks = 1 + (format::kRecordMax - format::kFirstBlockData +
                                     format::kLaterBlockData - 1) / format::kLaterBlockData + 1;

// File bytes a record of length bytes spans in blocks laid one after another, as
// the writer lays them: what one read at the first block must take to hold it all.
constexpr std::size_t chainSpan(std::size_t length) {
    const std::size_t later = length > format::kFirstBlockData
                                  ? (length - format::kFirstBlockData + format::kLaterBlockData - 1) /
                                        format::kLaterBlockData
                                  : 0;
    return format::kFirstBlockHead + length + later * format::kLaterBlockHead;
}

// The most blocks a reader follows in f: every block holds at least its head, so a
// Chain of distinct blocks has no more than the file's length (as its header gives
// it) allows, and never fewer than kChainMaxBlocks. A Chain that goes on beyond it
// links back on itself and is refused (errDataMismatch).
int chainBlockLimit(const RecFile& f);

// Reads the block at offset into block and stores its next offset. The bytes after
// the 6-byte head (L - 5), or an error: errSync, errReadWrite (the block runs past
// the end of the file), errDataMismatch (L too small for the head), errSeek
// (negative offset), and those of recTransfer.
Status chainReadBlock(RecFile& f, std::int32_t offset, std::int32_t& next,
                      std::uint8_t (&block)[format::kBlockMax]);

// The record length (0 to 65535) of the Chain at offset, or an error.
std::int32_t chainMeasure(RecFile& f, std::int32_t offset);

// The record readers below read the file once for all the blocks that lie within
// chainSpan of the destination's size from the first block (a card the viewer
// holds, written in one piece, in one positioned read), and again only for a block
// outside what was read. What they accept and refuse is as if each block were read
// on its own.

// Reads the record of the Chain at offset into dest, which holds destSize bytes;
// length is its length. Offset 0 reads nothing (length 0). 0, or an error with
// length the bytes stored: errDataMismatch when the record is longer than destSize
// (nothing is stored) or the Chain ends before the record is complete.
Status chainRead(RecFile& f, std::int32_t offset, std::uint8_t* dest, std::size_t destSize,
                 std::uint16_t& length);

// Reads the record of the Chain at offset into record, sized to it (offset 0: empty).
// 0, or an error as chainRead gives it with record empty.
Status chainReadRecord(RecFile& f, std::int32_t offset, std::vector<std::uint8_t>& record);

// Reads the record into the array (growing one that may grow). 0, or an error:
// errDataMismatch when the length is not whole elements, errNoMemory when a fixed
// array is too small; on an error count is unchanged.
Status chainReadVstr(RecFile& f, std::int32_t offset, Vstr& v);

}  // namespace lv
