/*
 * Reads and writes a file in units of recSize through the handle calls of pcFiles(). recInit has
 * to come first, because recOpen starts by closing whatever isOpen says is open. Positions are
 * counted in records, but recTransfer and recReadAt return bytes, and failures come back as
 * negative codes in the same integer. recTransfer works at the stream's position and moves it,
 * while recReadAt passes its own offset.
 */
#include "cardfile/RecFile.h"

#include <cstring>

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"

namespace lv {

using namespace format;

void fileHeaderDecode(const std::uint8_t (&bytes)[32], FileHeader& hdr) {
    hdr.areaStart = getI32(bytes + kHdrAreaStart);
    hdr.fileLength = getI32(bytes + kHdrFileLength);
    hdr.cardIndexRoot = getI32(bytes + kHdrCardIndexRoot);
    // The reserved bytes, 12 to 15 and 20 to 27, are kept in the header so that decoding and then
    // encoding gives them back unchanged.
    hdr.reserved1 = getI32(bytes + 12);
    hdr.keywordRoot = getI32(bytes + kHdrKeywordRoot);
    std::memcpy(hdr.reserved2, bytes + 20, sizeof hdr.reserved2);
    hdr.version = getU16(bytes + kHdrVersion);
    hdr.flags = getU16(bytes + kHdrFlags);
}

void fileHeaderEncode(const FileHeader& hdr, std::uint8_t (&bytes)[32]) {
    putI32(bytes + kHdrAreaStart, hdr.areaStart);
    putI32(bytes + kHdrFileLength, hdr.fileLength);
    putI32(bytes + kHdrCardIndexRoot, hdr.cardIndexRoot);
    putI32(bytes + 12, hdr.reserved1);
    putI32(bytes + kHdrKeywordRoot, hdr.keywordRoot);
    std::memcpy(bytes + 20, hdr.reserved2, sizeof hdr.reserved2);
    putU16(bytes + kHdrVersion, hdr.version);
    putU16(bytes + kHdrFlags, hdr.flags);
}

void recInit(RecFile& f, std::uint16_t recSize) {
    // isOpen, not handle, decides whether there is a file: recClose leaves the old number in
    // handle.
    f.handle = -1;
    f.path[0] = '\0';
    f.recSize = recSize;
    f.isOpen = 0;
    f.header = {};  // no file yet: a length of 0 bounds nothing beyond the defaults
}

Status recOpen(RecFile& f, const char* name, int mode) {
    const Status closed = recClose(f);
    // When the old file cannot be closed, its handle stays in f; opening another now would
    // overwrite the only record of it.
    if (closed < 0) return closed;
    const std::size_t len = std::strlen(name);
    if (len >= sizeof f.path) return errOpen;

    int handle = -1;
    if (mode == recModeCreate) {
        handle = pcFiles().fileOpen(name, OpenMode::create);
    } else if (mode == recModeUpdate) {
        // Update only what exists: a read-only open proves it first.
        handle = pcFiles().fileOpen(name, OpenMode::readOnly);
        if (handle >= 0) {
            pcFiles().fileClose(handle);
            handle = pcFiles().fileOpen(name, OpenMode::readWrite);
        }
    } else {
        handle = pcFiles().fileOpen(name, OpenMode::readOnly);
    }
    if (handle < 0) return errOpen;
    // The handle field has 16 bits, so a larger number would be stored as a different one; the
    // file is closed again instead.
    if (handle > INT16_MAX) {
        pcFiles().fileClose(handle);
        return errOpen;
    }
    f.handle = static_cast<std::int16_t>(handle);
    std::memcpy(f.path, name, len + 1);
    f.isOpen = 1;
    return errOk;
}

Status recClose(RecFile& f) {
    if (!f.isOpen) return errOk;
    if (!pcFiles().fileClose(f.handle)) return errClose;
    f.isOpen = 0;
    return errOk;
}

std::int32_t recSeek(RecFile& f, std::int32_t record, SeekOrigin origin) {
    if (!f.isOpen) return errNotOpen;
    // The product is taken in 64 bits, so that a large record number is refused below instead of
    // wrapping round.
    const std::int64_t offset = std::int64_t{record} * f.recSize;
    if (offset < INT32_MIN || offset > INT32_MAX || f.recSize == 0) return errSeek;
    const std::int32_t pos = pcFiles().fileSeek(f.handle, static_cast<std::int32_t>(offset), origin);
    if (pos < 0) return errSeek;
    // Rounds down to a whole record: byte 70 with 32-byte records is record 2.
    return pos / f.recSize;
}

std::int32_t recTransfer(RecFile& f, RecDirection dir, void* buf, std::uint16_t records,
                         std::int32_t position) {
    if (!f.isOpen) return errNotOpen;
    // A move of 0 records from the current position changes nothing and just reports where the
    // stream stands. Any other position really seeks.
    const std::int32_t at = position == -1 ? recSeek(f, 0, SeekOrigin::current)
                                           : recSeek(f, position, SeekOrigin::start);
    if (at < 0) return at;
    const std::uint32_t bytes = std::uint32_t{records} * f.recSize;
    // The calls below take a 16-bit count: 2048 records of 32 bytes make 65536 and are refused,
    // where the cast alone would turn them into 0.
    if (bytes > 0xFFFF) return errReadWrite;
    const auto count = static_cast<std::uint16_t>(bytes);
    const std::int32_t moved = dir == RecDirection::read ? pcFiles().fileRead(f.handle, buf, count)
                                                         : pcFiles().fileWrite(f.handle, buf, count);
    // A count above what was asked for cannot be right and is treated as a failure, so callers can
    // rely on moved being at most count.
    if (moved < 0 || moved > count) return errReadWrite;
    return moved;
}

std::int32_t recReadAt(RecFile& f, void* buf, std::size_t records, std::int32_t position) {
    if (!f.isOpen) return errNotOpen;
    const std::int64_t offset = std::int64_t{position} * f.recSize;
    // Unlike in recTransfer, -1 has no special meaning here: it gives a negative offset and so
    // errSeek.
    if (offset < 0 || offset > INT32_MAX) return errSeek;
    const std::uint64_t bytes = std::uint64_t{records} * f.recSize;
    if (bytes > INT32_MAX) return errReadWrite;
    const std::int32_t got = pcFiles().fileReadAt(f.handle, buf, static_cast<std::size_t>(bytes),
                                             static_cast<std::int32_t>(offset));
    // A bad position has a code of its own and must be told apart before the general test for
    // negative results.
    if (got == kFileBadPosition) return errSeek;
    if (got < 0 || static_cast<std::uint64_t>(got) > bytes) return errReadWrite;
    return got;
}

Status recOpenHeader(RecFile& f, const char* name, int mode) {
    const Status opened = recOpen(f, name, mode);
    if (opened < 0) return opened;
    if (mode == recModeCreate) {
        // startOffset must have been set by the caller, since recInit does not touch it. Nothing
        // is written to the new file here.
        f.header.areaStart = f.startOffset;
        f.header.fileLength = f.startOffset;
        f.header.cardIndexRoot = 0;
        f.header.reserved1 = 0;
        return errOk;
    }
    // Zeroed so that a file shorter than the header decodes with zeros in the fields it lacks; a
    // short read is no error here.
    std::uint8_t bytes[kFileHeaderSize] = {};
    // Whole records only, so the read never runs past the buffer: a recSize of 1 asks for 32
    // records, one of 10 for 3, which is 30 bytes, and one of 0 for none.
    const auto records = static_cast<std::uint16_t>(f.recSize ? kFileHeaderSize / f.recSize : 0);
    const std::int32_t got = recReadAt(f, bytes, records, 0);
    if (got < 0) return static_cast<Status>(got);
    fileHeaderDecode(bytes, f.header);
    return errOk;
}

Status recCloseHeader(RecFile& f) { return recClose(f); }

}  // namespace lv
