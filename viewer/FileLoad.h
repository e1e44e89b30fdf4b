#pragma once
// Loading a card file into the Viewer: full path, file header, format check and the
// file-wide tables (card file header, button bar, decoding tree, card index root).

#include <cstdint>

#include "base/ErrorCodes.h"
#include "cardfile/Format.h"
#include "cardfile/Path.h"
#include "cardfile/RecFile.h"

namespace lv {

struct Viewer;

// The 102 bytes at offset 32, decoded.
struct CardFileHeader {
    std::int16_t cardCount;
    std::int16_t fallbackLink;   // link used when a card's default link is not there
    std::int16_t outerWidth;     // window size with frame (and bar), used when keepSize
    std::int16_t outerHeight;
    std::int16_t textWidth;      // text columns and lines of the card window
    std::int16_t textHeight;
    std::uint8_t reserved[6];
    std::int32_t barOffset;      // Chain of the button bar
    char title[format::kTitleSize];  // zero-terminated
};

// errDataMismatch (hdr unchanged) when the title has no zero within its 80 bytes.
Status cardFileHeaderDecode(const std::uint8_t (&bytes)[format::kCardHeaderSize],
                            CardFileHeader& hdr);

// Set once start-up is done: a card file loaded later keeps the card window's size.
extern bool keepSize;

// Tests: keepSize back to false.
void cardFileReset();

// Loads the named card file, with ext added to a name whose last component has no
// dot (none for a name that was found as it stands, or one a history entry
// recorded). The Viewer's name is the full path it is opened by (openedPath): its
// links resolve beside it, so beside a symbolic link rather than its target; its
// path is the real one. 1 loaded; on failure the error goes to report with the
// name and the Viewer keeps the file it described before:
// with fallBack that file is reopened and the result is 0 (or the reopen's error),
// without it the error.
Status cardFileLoad(Viewer& v, const char* name, bool fallBack, ErrorReport report,
                    const char* ext = kCardFileExt);

// Opens the Viewer's path read-only with its file header; no check, no tables.
Status cardFileReopen(Viewer& v);

// Closes the card file. 0 or errClose.
Status cardFileClose(Viewer& v);

// Length field and format of the open stream: 0, errNotLvc or errWrongFormat
// (or errSeek when its length cannot be had).
Status cardFileCheck(RecFile& f);
// The same for a header read from a file of `length` bytes.
Status cardFileCheck(const FileHeader& header, std::int32_t length);

// Reads the tables of the open file; the Viewer takes them over only when all were
// read, so a failure leaves it as it was.
Status cardFileReadTables(Viewer& v);

}  // namespace lv
