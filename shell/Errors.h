#pragma once
// Error messages and the one way errors reach the user: on the console at the text
// cursor until start-up has loaded the card file, in a message box from then on.

#include <cstddef>

#include "base/ErrorCodes.h"

namespace lv {

constexpr std::size_t kErrorMessageCount = 17;

// Indexed by minus the error code; index 0 also stands for every code outside -16..0.
extern const char* const errorMessages[kErrorMessageCount];

// Set once start-up has loaded the card file; reports then go to a message box.
extern bool errorsInBox;

// The message of a code, index 0 for codes outside the table.
const char* errorMessage(Status code);

// Reports code's message with a detail text (may be empty).
void reportError(Status code, const char* detail);

// Writes "message: detail" (or the message alone when detail is empty) and CR LF
// through the teletype; message and detail (either may be a file name) as glyphs.
void consoleReport(const char* message, const char* detail);

// Tests: back to console reports.
void errorsReset();

}  // namespace lv
