#pragma once
// Status codes shared by every layer, with their messages: 0 or a positive count on
// success, one of these on failure. Failures are passed up unchanged.

#include <cstddef>
#include <cstdint>

namespace lv {

using Status = std::int16_t;

enum : Status {
    errOk = 0,
    errNotOpen = -1,
    errOpen = -2,
    errClose = -3,
    errSeek = -4,
    errReadWrite = -5,
    errSync = -6,
    errDataMismatch = -7,
    errNoMemory = -8,
    errOutOfBounds = -9,
    errInvalidPath = -10,
    errSyntax = -11,
    errNotFound = -12,
    errWrongFormat = -13,
    errNotLvc = -14,
    errVstrInvalid = -15,
    errTruncated = -16,
};

constexpr std::size_t kErrorMessageCount = 17;

// The messages, indexed by minus the error code; index 0 also stands for every code
// outside -16..0.
inline constexpr const char* kErrorMessages[kErrorMessageCount] = {
    "No or undefined error",
    "Trying to access unopend file",
    "Error opening file",
    "Error closing file",
    "Seek error",
    "Read/write error",
    "Invalid lvc file: Sync byte missing",
    "Invalid lvc file: Data mismatch",
    "Not enough memory",
    "Internal out of bounds error",
    "Invalid path",
    "Syntax error",
    "Not found",
    "Wrong file format, can't use",
    "Not an lvc file",
    "Internal error: Vstr not initialized",
    "Warning: Data was truncated",
};
static_assert(-errTruncated + 1 == static_cast<int>(kErrorMessageCount));

// The message of a code, index 0 for codes outside the table.
constexpr const char* errorMessage(Status code) {
    const int index = -static_cast<int>(code);
    if (index < 0 || index >= static_cast<int>(kErrorMessageCount)) return kErrorMessages[0];
    return kErrorMessages[index];
}

// How a lower layer reports an error that its caller cannot see in the status alone
// (a failed load followed by a fallback). The shell hands down reportError.
using ErrorReport = void (*)(Status code, const char* detail);

}  // namespace lv
