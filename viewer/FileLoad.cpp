/*
 * Switches the Viewer from one card file to another. cardFileLoad writes the new name and path
 * into the Viewer, opens the stream, checks length and format, then has cardFileReadTables fill a
 * local LoadedTables that is copied over after the last step that can fail. The old tables thus
 * outlast a failed load, and just the names and the file header need putting back. The Viewer's
 * bar must already be created, since its capacity limits the bar that is read.
 */
#include "viewer/FileLoad.h"

#include <algorithm>
#include <cstring>

#include "cardfile/ByteOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardWindow.h"
#include "cardfile/Chain.h"
#include "cardfile/Path.h"
#include "viewer/Viewer.h"

namespace lv {

using namespace format;

bool keepSize = false;

void cardFileReset() { keepSize = false; }

Status cardFileHeaderDecode(const std::uint8_t (&bytes)[kCardHeaderSize], CardFileHeader& hdr) {
    if (!std::memchr(bytes + kChTitle, 0, kTitleSize)) return errDataMismatch;
    hdr.cardCount = getI16(bytes + kChCardCount);
    hdr.fallbackLink = getI16(bytes + kChFallbackLink);
    hdr.outerWidth = getI16(bytes + kChOuterWidth);
    hdr.outerHeight = getI16(bytes + kChOuterHeight);
    hdr.textWidth = getI16(bytes + kChTextWidth);
    hdr.textHeight = getI16(bytes + kChTextHeight);
    std::memcpy(hdr.reserved, bytes + kChReserved, sizeof hdr.reserved);
    hdr.barOffset = getI32(bytes + kChBarOffset);
    std::memcpy(hdr.title, bytes + kChTitle, kTitleSize);
    return errOk;
}

namespace {

// The tables of a file being loaded, taken over by the Viewer only when complete.
struct LoadedTables {
    CardFileHeader hdr;
    std::uint8_t bar[kBarMax];
    std::uint16_t barLength;
    std::uint8_t tree[kTreeMaxBytes];
    std::uint16_t treeBytes;
    CardIndex index;
};

// A negative count is itself the error code and is passed on. A short read also fails: 60 bytes
// got out of 102 asked for gives errReadWrite.
Status readExactly(RecFile& f, void* buf, std::uint16_t bytes, std::int32_t at) {
    const std::int32_t got = recTransfer(f, RecDirection::read, buf, bytes, at);
    if (got < 0) return static_cast<Status>(got);
    return got == bytes ? errOk : errReadWrite;
}

// The button bar as chainReadVstr would read it into the Viewer's fixed bar.
Status readBar(RecFile& f, std::int32_t offset, const Vstr& bar, LoadedTables& t) {
    if (!vstrValid(bar)) return errVstrInvalid;
    const std::int32_t measured = chainMeasure(f, offset);
    if (measured < 0) return static_cast<Status>(measured);
    if (measured > bar.capacity) return errNoMemory;
    const Status st = chainRead(f, offset, t.bar, sizeof t.bar, t.barLength);
    if (st < 0) return st;
    // cardFileReadTables later copies barLength bytes into the Viewer's bar without another test;
    // this equality carries the capacity check on measured over to barLength.
    return t.barLength == measured ? errOk : errDataMismatch;
}

// width and height come from the file loaded before. The width can grow but not shrink: if
// outerWidth less the frame is 60, an old width of 50 becomes 60 and one of 70 stays. An old
// height below 3 is not kept; the header's outer height less frame and bar rows replaces it.
void keepWindowSize(CardFileHeader& hdr, std::int16_t width, std::int16_t height,
                    std::int16_t barRows) {
    hdr.textWidth =
        std::max<std::int16_t>(static_cast<std::int16_t>(hdr.outerWidth - kCardFrame), width);
    hdr.textHeight = height >= 3 ? height
                                 : static_cast<std::int16_t>(hdr.outerHeight - kCardFrame - barRows);
}

}  // namespace

Status cardFileReadTables(Viewer& v) {
    LoadedTables t{};
    RecFile& f = v.file;

    std::uint8_t head[kCardHeaderSize];
    Status st = readExactly(f, head, kCardHeaderSize, kCardHeaderOffset);
    if (st < 0) return st;
    st = cardFileHeaderDecode(head, t.hdr);
    if (st < 0) return st;

    st = readBar(f, t.hdr.barOffset, v.bar, t);
    if (st < 0) return st;
    // The bar must be read by now, because its length decides the rows that keepWindowSize
    // subtracts.
    const std::int16_t barRows = cardBarRows(t.barLength);
    if (keepSize) keepWindowSize(t.hdr, v.hdr.textWidth, v.hdr.textHeight, barRows);

    std::uint8_t treeLength[2];
    st = readExactly(f, treeLength, sizeof treeLength, kTreeLengthOffset);
    if (st < 0) return st;
    t.treeBytes = getU16(treeLength);
    if (t.treeBytes > kTreeMaxBytes) return errDataMismatch;
    if (t.treeBytes > 0) {
        st = readExactly(f, t.tree, t.treeBytes, kTreeOffset);
        if (st < 0) return st;
    }

    // f is the Viewer's own stream, not a copy, so the index stays bound to the right stream once
    // it is copied into the Viewer.
    indexReset(t.index, f);
    st = indexPageRead(t.index.root, f.header.cardIndexRoot);
    if (st < 0) return st;

    // From here on no step returns an error. The line table is emptied because its lines belong to
    // a card of the previous file.
    v.hdr = t.hdr;
    std::memcpy(v.bar.data, t.bar, t.barLength);
    v.bar.count = t.barLength;
    v.barRows = barRows;
    std::memcpy(v.tree, t.tree, t.treeBytes);
    v.treeBytes = t.treeBytes;
    v.cardIndex = t.index;
    v.lines.count = 0;
    return errOk;
}

Status cardFileCheck(RecFile& f) {
    const std::int32_t length = recSeek(f, 0, SeekOrigin::end);
    if (length < 0) return static_cast<Status>(length);
    return cardFileCheck(f.header, length);
}

// Length is tested first, so a mismatch gives errNotLvc whatever the version. Versions above
// kVersion pass unless a refused flag bit is set.
Status cardFileCheck(const FileHeader& header, std::int32_t length) {
    if (header.fileLength != length) return errNotLvc;
    if (header.version < kVersion || (header.flags & kRefusedFlagBits) != 0) return errWrongFormat;
    return errOk;
}

Status cardFileReopen(Viewer& v) { return recOpenHeader(v.file, v.path, recModeRead); }

Status cardFileClose(Viewer& v) { return recCloseHeader(v.file); }

Status cardFileLoad(Viewer& v, const char* name, bool fallBack, ErrorReport report,
                    const char* ext) {
    char keptName[kPathMax];
    char kept[kPathMax];
    std::memcpy(keptName, v.name, sizeof keptName);
    std::memcpy(kept, v.path, sizeof kept);
    const FileHeader keptHeader = v.file.header;

    Status st = openedPath(v.name, sizeof v.name, name, ext);
    if (st >= 0) st = fullPath(v.path, sizeof v.path, v.name, "");
    const char* shown = st < 0 ? name : v.name;
    if (st >= 0) st = cardFileReopen(v);
    if (st >= 0) st = cardFileCheck(v.file);
    if (st >= 0) st = cardFileReadTables(v);
    if (st >= 0) return 1;

    // Must run before the names are restored: shown may point into v.name, which still holds the
    // name that failed.
    report(st, shown);
    std::memcpy(v.name, keptName, sizeof keptName);
    std::memcpy(v.path, kept, sizeof kept);
    if (!fallBack) {
        // The file that failed is not left open, and the stream keeps the header
        // of the file the Viewer still describes.
        recClose(v.file);
        v.file.header = keptHeader;
        return st;
    }
    // The tables need no second reading, as the failed load did not touch them.
    const Status back = cardFileReopen(v);
    if (back < 0) report(back, v.name);
    return back;
}

}  // namespace lv
