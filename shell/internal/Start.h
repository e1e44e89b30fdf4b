#pragma once
// Start-up and shutdown: from the settings and the command-line name to a running
// navigation loop, and back to the screen as it was found.

#include <cstddef>
#include <cstdint>

#include "base/ErrorCodes.h"

namespace lv {

struct Viewer;
struct StartRequest;

// Window system, Viewer tables and history ring, then one load of the card file to
// check it and read its tables; the file is closed again and the history reset to
// its first card. 1, or the error, reported on the console.
Status viewerStart(Viewer& v, const char* name, std::int16_t historySize, std::uint8_t snow);

// From here on errors go to message boxes and later loads keep the window's size;
// runs the configuration block's start request, its file the one start-up loaded
// (file). 0 after a normal end, else the error.
Status enterViewer(const char* file);

// Colours, the start request, the navigation loop, shutdown. 0 after a normal end,
// else the error the run ended with, reported.
Status viewerRun(Viewer& v, StartRequest& request);

// The colour or the monochrome settings, by video mode and displaySelect. 0.
Status chooseColours();

// Closes the card window (the screen beneath comes back) and the card file.
void viewerClose(Viewer& v);

// viewerClose, then the error in a message box.
void viewerFail(Viewer& v, Status code);

// A text field of the configuration block, which a tool may have rewritten, copied
// into dest with a zero: at most fieldSize - 1 characters.
void storedText(char* dest, const char* field, std::size_t fieldSize);

}  // namespace lv
