#pragma once
// Jump requests: load or reopen a card file, then position the Viewer at a card
// number or at the card of a keyword, given or taken from under the text cursor.

#include <cstdint>

#include "base/ErrorCodes.h"
#include "cardfile/Path.h"

namespace lv {

struct Viewer;
struct StartRequest;

// 1 when a card file was loaded; 0 when none was (the loaded one reopened, or a
// failed load fell back to it: the request is then cancelled and the position keeps
// its link); or the error, with the position untouched.
Status requestRun(Viewer& v, StartRequest& request);

// open: loads the named card file with fall-back (1 loaded, 0 fell back), ext added
// as cardFileLoad adds it; otherwise reopens the loaded one (0). Or the error, reported.
Status requestLoad(Viewer& v, bool open, const char* name, const char* ext = kCardFileExt);

// Sets the position from the request's card number and keyword.
void requestPosition(Viewer& v, const StartRequest& request);

}  // namespace lv
