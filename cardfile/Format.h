#pragma once
// Byte layout of a card file (.lvc). Reader and writer share these constants,
// so the two cannot drift apart. All integers are little-endian.

#include <cstddef>
#include <cstdint>

namespace lv::format {

// File header, 32 bytes at offset 0.
constexpr std::size_t kFileHeaderSize = 32;
constexpr std::size_t kHdrAreaStart = 0;       // i32
constexpr std::size_t kHdrFileLength = 4;      // i32
constexpr std::size_t kHdrCardIndexRoot = 8;   // i32
constexpr std::size_t kHdrKeywordRoot = 16;    // i32
constexpr std::size_t kHdrVersion = 28;        // u16
constexpr std::size_t kHdrFlags = 30;          // u16
constexpr std::uint16_t kVersion = 200;        // minimum usable version; the writer writes it
constexpr std::uint16_t kRefusedFlagBits = 0x000F;

// Card file header, 102 bytes at offset 32 (offsets below are within it).
constexpr std::size_t kCardHeaderOffset = 32;
constexpr std::size_t kCardHeaderSize = 102;
constexpr std::size_t kChCardCount = 0;        // i16
constexpr std::size_t kChFallbackLink = 2;     // i16
constexpr std::size_t kChOuterWidth = 4;       // i16
constexpr std::size_t kChOuterHeight = 6;      // i16
constexpr std::size_t kChTextWidth = 8;        // i16
constexpr std::size_t kChTextHeight = 10;      // i16
constexpr std::size_t kChReserved = 12;        // 6 bytes
// An addition within them: "FILL" in the first four marks a file whose card window
// may grow to a screen larger than 80 x 25 (imported documentation). A file written
// before never has it; a reader that knows nothing of it reads none of these bytes.
constexpr std::size_t kChFillMark = kChReserved;
constexpr std::size_t kFillMarkSize = 4;
constexpr char kFillMark[kFillMarkSize + 1] = "FILL";
constexpr std::size_t kChBarOffset = 18;       // i32
constexpr std::size_t kChTitle = 22;           // char[80]
constexpr std::size_t kTitleSize = 80;

// Decoding tree.
constexpr std::size_t kTreeLengthOffset = 160;  // u16
constexpr std::size_t kTreeOffset = 162;
constexpr std::size_t kTreeMaxBytes = 1020;
constexpr std::size_t kTreeMaxNodes = 255;
constexpr std::uint16_t kTreeLeafBit = 0x100;

// Record area of a newly created file.
constexpr std::int32_t kRecordAreaStart = 1184;

// Chain blocks.
constexpr std::size_t kBlockMax = 256;
constexpr std::uint8_t kSyncByte = 0xFD;
constexpr std::size_t kBlkLength = 0;          // u8: bytes after this one
constexpr std::size_t kBlkSync = 1;            // u8
constexpr std::size_t kBlkNext = 2;            // i32
constexpr std::size_t kBlkTotal = 6;           // u16, first block only
constexpr std::size_t kFirstBlockHead = 8;
constexpr std::size_t kLaterBlockHead = 6;
constexpr std::size_t kFirstBlockData = kBlockMax - kFirstBlockHead;  // 248
constexpr std::size_t kLaterBlockData = kBlockMax - kLaterBlockHead;  // 250
constexpr std::size_t kRecordMax = 65535;

// Card index: a root page of leaf page offsets, leaf pages of card offsets.
constexpr std::size_t kIndexPageEntries = 64;
constexpr std::size_t kIndexPageBytes = kIndexPageEntries * 4;
constexpr std::size_t kMaxCards = kIndexPageEntries * kIndexPageEntries;  // 4096

// Keyword index nodes.
constexpr std::size_t kKeywordNodeMax = 1024;
constexpr std::size_t kKwCount = 0;            // i16
constexpr std::size_t kKwEntries = 2;          // 8 bytes each
constexpr std::size_t kKwEntrySize = 8;
constexpr std::size_t kKwEntString = 0;        // u16 offset in the string area
constexpr std::size_t kKwEntCard = 2;          // u16
constexpr std::size_t kKwEntChild = 4;         // i32
constexpr std::size_t kKeywordMax = 79;
// Keyword places (an addition): a node may end, after the last byte of its string
// area that a keyword uses, in a places part the plain lookup never reads: a tag
// byte, the width of one entry, then one entry per keyword entry of the node, its
// line at offset 0. A node without one lands every keyword at its card's top.
constexpr std::uint8_t kKwPlacesTag = 0xFE;
constexpr std::size_t kKwPlacesHead = 2;       // u8 tag, u8 entry width
constexpr std::size_t kKwPlaceLine = 0;        // u16: 0-based line of the card
constexpr std::size_t kKwPlaceWidth = 2;       // what the writer writes

// Card record.
constexpr std::size_t kCardDefaultLink = 0;    // u8
constexpr std::size_t kCardWidth = 2;          // i16
constexpr std::size_t kCardLines = 4;          // i16
constexpr std::size_t kCardTitle = 6;          // zero-terminated, then the encoded text
constexpr std::size_t kCardHeadFixed = 7;      // header bytes besides the title's characters

// Capacities of the viewer's fixed tables.
constexpr std::size_t kCardDataMax = 4096;
constexpr std::size_t kLinksMax = 128;
constexpr std::size_t kLinesMax = 256;
constexpr std::size_t kBarMax = 160;

// Symbols of decoded text.
constexpr int kSymLinkStart = 1;
constexpr int kSymLinkEnd = 3;
constexpr int kSymLineEnd = 10;
constexpr int kSymHiddenEnd = 128;             // a symbol >= this ends a hidden text

}  // namespace lv::format
