#pragma once
// Status codes shared by every layer: 0 or a positive count on success,
// one of these on failure. Failures are passed up unchanged.

#include <cstdint>

namespace lv {

using Status = std::int16_t;

enum : Status {
    errOk = 0,
    errNotOpen = -1,         // "Trying to access unopend file"
    errOpen = -2,            // "Error opening file"
    errClose = -3,           // "Error closing file"
    errSeek = -4,            // "Seek error"
    errReadWrite = -5,       // "Read/write error"
    errSync = -6,            // "Invalid lvc file: Sync byte missing"
    errDataMismatch = -7,    // "Invalid lvc file: Data mismatch"
    errNoMemory = -8,        // "Not enough memory"
    errOutOfBounds = -9,     // "Internal out of bounds error"
    errInvalidPath = -10,    // "Invalid path"
    errSyntax = -11,         // "Syntax error"
    errNotFound = -12,       // "Not found"
    errWrongFormat = -13,    // "Wrong file format, can't use"
    errNotLvc = -14,         // "Not an lvc file"
    errVstrInvalid = -15,    // "Internal error: Vstr not initialized"
    errTruncated = -16,      // "Warning: Data was truncated"
};

// How a lower layer reports an error that its caller cannot see in the status alone
// (a failed load followed by a fallback). The shell hands down reportError.
using ErrorReport = void (*)(Status code, const char* detail);

}  // namespace lv
