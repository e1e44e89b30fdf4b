#pragma once
// The one way errors reach the user: on the console at the text cursor until start-up
// has loaded the card file, in a message box from then on.

#include "base/ErrorCodes.h"

namespace lv {

// Set once start-up has loaded the card file; reports then go to a message box.
extern bool errorsInBox;

// Reports code's message with a detail text (may be empty).
void reportError(Status code, const char* detail);

// Writes "message: detail" (or the message alone when detail is empty) and CR LF
// through the teletype; message and detail (either may be a file name) as glyphs.
void consoleReport(const char* message, const char* detail);

// Tests: back to console reports.
void errorsReset();

}  // namespace lv
