/*
 * Turns a status code into its text and shows it with a detail, the shared flag errorsInBox
 * deciding between a message box and the teletype.
 */
#include "shell/Errors.h"

#include "screen/MsgBox.h"
#include "screen/Video.h"

namespace lv {

// A text's place is its code negated, so the order must not change.
const char* const errorMessages[kErrorMessageCount] = {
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

bool errorsInBox = false;

const char* errorMessage(Status code) {
    // Code -5 gives index 5, "Read/write error". A positive code gives a negative index and -17
    // gives 17, so both fall back to entry 0.
    const int index = -static_cast<int>(code);
    if (index < 0 || index >= static_cast<int>(kErrorMessageCount)) return errorMessages[0];
    return errorMessages[index];
}

void reportError(Status code, const char* detail) {
    if (!detail) detail = "";
    if (errorsInBox)
        msgBox(errorMessage(code), detail);
    else
        consoleReport(errorMessage(code), detail);
}

void consoleReport(const char* message, const char* detail) {
    vidTeletypeGlyphs(message);
    if (detail && detail[0] != '\0') {
        vidTeletype(": ");
        vidTeletypeGlyphs(detail);
    }
    // CR LF bypasses the glyph call so that it moves the cursor instead of being drawn.
    vidTeletype("\r\n");
}

void errorsReset() { errorsInBox = false; }

}  // namespace lv
