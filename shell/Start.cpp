/*
 * Brings the viewer up, runs it and takes it down. viewerStart loads a card file, looks at the
 * screen and closes the file again, leaving a history reset to that file. enterViewer builds a
 * request from the configuration, and viewerRun picks the colours, runs the request and hands its
 * status to navigate. The globals config, video and winStack carry the display settings between
 * these steps.
 */
#include "shell/internal/Start.h"

#include <cstring>
#include <string>

#include "cardfile/FindFile.h"
#include "cardfile/Path.h"
#include "library/HelpFolders.h"
#include "pc/PcFiles.h"
#include "pc/PcInput.h"
#include "screen/Video.h"
#include "screen/Window.h"
#include "setup/ConfigBlock.h"
#include "setup/StartRequest.h"
#include "shell/CommandLine.h"
#include "shell/Errors.h"
#include "shell/internal/Navigate.h"
#include "shell/internal/Request.h"
#include "viewer/FileLoad.h"
#include "viewer/History.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

constexpr std::uint8_t kMonoMode = 7;

// -mi asks for what the viewer does anyway; -ma leaves reporting as the caller set it.
MouseUse mouseUseFor(MouseChoice choice) {
    switch (choice) {
    case MouseChoice::none: return MouseUse::none;
    case MouseChoice::assumeOn: return MouseUse::assumeOn;
    case MouseChoice::standard:
    case MouseChoice::initialise: break;
    }
    return MouseUse::switchOn;
}

}  // namespace

// Copies at most fieldSize - 1 characters, so a field filled to its end without a zero byte is cut
// by one: 8 letters in an 8-byte field give 7 and the zero. dest needs room for fieldSize bytes,
// and fieldSize must be at least 1.
void storedText(char* dest, const char* field, std::size_t fieldSize) {
    const std::size_t n = strnlen(field, fieldSize - 1);
    std::memcpy(dest, field, n);
    dest[n] = '\0';
}

Status viewerStart(Viewer& v, const char* name, std::int16_t historySize, std::uint8_t snow) {
    // A size out of range becomes the default, not the nearest limit.
    if (historySize < kHistoryMin || historySize > kHistoryMax) historySize = kHistoryDefault;
    viewerReset(v);
    video.snowCheck = snow;
    const Status r = viewerAlloc(v, historySize);
    if (r < 0) {
        reportError(r, "");
        return r;
    }
    std::string found;
    Status loaded;
    switch (findCardFile(name, helpFolders(), found)) {
    case Found::file: loaded = cardFileLoad(v, found.c_str(), false, reportError, ""); break;
    case Found::directory: {
        char path[kPathMax];
        if (fullPath(path, sizeof path, name, "") < 0) storedText(path, name, sizeof path);
        consoleReport(path, "Is a directory");
        return errOpen;
    }
    // Loading under the name as given lets cardFileLoad report the failure itself.
    case Found::none:
    default: loaded = cardFileLoad(v, name, false, reportError); break;
    }
    if (loaded != 1) return loaded;
    // The screen as found is first looked at here: a terminal that must ask for it
    // (tmux) answers while the file loads.
    winStart();
    // histReset reads name, path and position from v after this close, so closing must leave them
    // in place.
    cardFileClose(v);
    const Status reset = histReset(*v.hist, v.name, v.path, v.pos);
    if (reset < 0) {
        reportError(reset, "");
        return reset;
    }
    return 1;
}

Status enterViewer(const char* file) {
    keepSize = true;
    errorsInBox = true;
    pcInput().useMouse(mouseUseFor(mouseChoice));
    StartRequest request;
    request.flags = config.start.flags;
    request.card = config.start.card;
    std::memcpy(request.file, file, strnlen(file, sizeof request.file - 1));
    storedText(request.keyword, config.start.keyword, sizeof config.start.keyword);
    return viewerRun(viewer, request);
}

// A failure of requestRun goes back as it is; one of navigate passes through viewerFail, which
// closes and reports. Any other end of navigate becomes 0.
Status viewerRun(Viewer& v, StartRequest& request) {
    chooseColours();
    const Status r = requestRun(v, request);
    if (r < 0) return r;
    const Status n = navigate(v, r);
    if (n >= 0) {
        viewerClose(v);
        return 0;
    }
    viewerFail(v, n);
    return n;
}

Status chooseColours() {
    const std::uint8_t mode = vidInit();
    const std::int16_t select = config.displaySelect;
    // A choice of colour wins over a monochrome mode, and a choice of mono over a colour one. The
    // colour set in config is overwritten, so a later call cannot bring it back.
    if (select != kDisplayColour && (mode == kMonoMode || select == kDisplayMono)) {
        config.colours = config.monoColours;
        winStack.errorColours = config.monoColours;
        config.winFlags = config.monoWinFlags;
    }
    if (mode == kMonoMode) video.snowCheck = 0;
    return 0;
}

// Clearing cardWinOpen keeps a second call from closing the window twice.
void viewerClose(Viewer& v) {
    if (v.cardWinOpen == 1) winClose(v.cardWin);
    v.cardWinOpen = 0;
    cardFileClose(v);
}

void viewerFail(Viewer& v, Status code) {
    viewerClose(v);
    reportError(code, "");
}

}  // namespace lv
