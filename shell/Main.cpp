/*
 * Runs the viewer from command line to exit status and can put its global state back for another
 * run. Arguments are read first, since viewerStart needs the file name; only its result 1 leads on
 * to enterViewer, and any other becomes the exit status.
 */
#include "shell/Main.h"

#include <cstdint>

#include "base/ProgramExit.h"
#include "card/Decoder.h"
#include "card/Select.h"
#include "screen/Video.h"
#include "screen/Viewport.h"
#include "screen/Window.h"
#include "shell/CommandLine.h"
#include "shell/ConfigBlock.h"
#include "shell/Errors.h"
#include "shell/Search.h"
#include "shell/Start.h"
#include "viewer/CardFile.h"
#include "viewer/Viewer.h"

namespace lv {

int lvMain(int argc, char** argv) {
    try {
        char name[kPathMax];
        readArguments(argc, argv, name, sizeof name);
        const Status r = viewerStart(viewer, name, config.historySize,
                                     static_cast<std::uint8_t>(config.snow & 0xFF));
        if (r != 1) return exitStatus(r);
        return exitStatus(enterViewer(name));
    } catch (const ProgramExit& e) {
        return e.status;
    }
}

// A module that gains global state needs its reset added here.
void viewerGlobalsReset() {
    vidReset();
    vpReset();
    winReset();
    configReset();
    commandLineReset();
    errorsReset();
    cardFileReset();
    decodeReset();
    selectReset();
    searchReset();
    viewerReset(viewer);
}

}  // namespace lv
