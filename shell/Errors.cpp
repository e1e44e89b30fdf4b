/*
 * Sends an error to a message box or to the teletype, as one flag says; the flag starts on the
 * teletype side.
 */
#include "shell/Errors.h"

#include "screen/MsgBox.h"
#include "screen/Video.h"

namespace lv {

bool errorsInBox = false;

void reportError(Status code, const char* detail) {
    if (!detail) detail = "";
    if (errorsInBox)
        msgBox(errorMessage(code), detail);
    else
        consoleReport(errorMessage(code), detail);
}

void consoleReport(const char* message, const char* detail) {
    vidTeletypeGlyphs(message);
    // A null or empty detail drops the colon along with it.
    if (detail && detail[0] != '\0') {
        vidTeletype(": ");
        vidTeletypeGlyphs(detail);
    }
    vidTeletype("\r\n");
}

void errorsReset() { errorsInBox = false; }

}  // namespace lv
