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
        readArguments(argc, argv);
        char name[sizeof config.start.file];
        storedText(name, config.start.file, sizeof config.start.file);
        const Status r = viewerStart(viewer, name, config.historySize,
                                     static_cast<std::uint8_t>(config.snow & 0xFF));
        if (r != 1) return 0;
        return static_cast<std::uint8_t>(enterViewer());
    } catch (const ProgramExit& e) {
        return e.status;
    }
}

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
