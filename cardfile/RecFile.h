#pragma once
// An open file seen as fixed-size records, with the 32-byte file header read at open.
// The card file is a stream of 1-byte records, so its positions and counts are bytes.

#include <cstdint>

#include "base/ErrorCodes.h"
#include "pc/PcFiles.h"

namespace lv {

// The 32 bytes at offset 0 of the file, decoded (little-endian).
struct FileHeader {
    std::int32_t areaStart;      // record area of a newly created file
    std::int32_t fileLength;     // length of the whole file
    std::int32_t cardIndexRoot;  // Chain of the card index root page
    std::int32_t reserved1;
    std::int32_t keywordRoot;    // Chain of the keyword index root node; 0: none
    std::uint8_t reserved2[8];
    std::uint16_t version;
    std::uint16_t flags;
};

void fileHeaderDecode(const std::uint8_t (&bytes)[32], FileHeader& hdr);
void fileHeaderEncode(const FileHeader& hdr, std::uint8_t (&bytes)[32]);

// Open modes.
constexpr int recModeCreate = 0;    // new, empty file for reading and writing
constexpr int recModeUpdate = 1;    // existing file for reading and writing
constexpr int recModeRead = 2;      // existing file, read-only (what the viewer uses)

enum class RecDirection : std::uint8_t { read, write };

struct RecFile {
    std::int16_t handle;         // -1 when no file was ever opened
    char path[kPathMax];         // name the file was opened with
    std::uint16_t recSize;       // bytes per record
    std::uint16_t isOpen;        // 1 while the handle is open
    FileHeader header;
    std::int16_t startOffset;    // record area of a newly created file
};

// Closed, no name. startOffset is left to the caller.
void recInit(RecFile& f, std::uint16_t recSize);

// Closes what is open, then opens name. 0; errClose (nothing opened); errOpen (the
// stream is closed; also for a name that does not fit path).
Status recOpen(RecFile& f, const char* name, int mode);

// 0, or errClose with the stream still marked open. A closed stream gives 0.
Status recClose(RecFile& f);

// Moves to record from origin: the new position in records, errNotOpen or errSeek.
std::int32_t recSeek(RecFile& f, std::int32_t record, SeekOrigin origin);

// Moves records * recSize bytes between buf and the file at position (in records;
// -1: the current position). The bytes moved (fewer at the end of the file), or
// errNotOpen, errSeek, errReadWrite (also when the byte count exceeds 65535).
std::int32_t recTransfer(RecFile& f, RecDirection dir, void* buf, std::uint16_t records,
                         std::int32_t position);

// Reads records * recSize bytes at position (in records) into buf in one positioned
// read that leaves the stream's position alone. The bytes read (fewer at the end of
// the file), or errNotOpen, errSeek (a position outside the file's 31 bits),
// errReadWrite.
std::int32_t recReadAt(RecFile& f, void* buf, std::size_t records, std::int32_t position);

// recOpen, then the file header: read from the file, or set up in memory for mode 0.
Status recOpenHeader(RecFile& f, const char* name, int mode);

// Closes the stream; the header is never written back.
Status recCloseHeader(RecFile& f);

}  // namespace lv
