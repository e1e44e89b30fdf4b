#include "shell/Main.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "base/ProgramExit.h"
#include "cardfile/Path.h"
#include "cardview/CardLoad.h"
#include "cardview/Select.h"
#include "screen/Video.h"
#include "screen/Viewport.h"
#include "screen/Window.h"
#include "setup/ConfigBlock.h"
#include "setup/StartRequest.h"
#include "shell/CommandLine.h"
#include "shell/Errors.h"
#include "shell/internal/Apropos.h"
#include "shell/internal/Lookup.h"
#include "shell/internal/Search.h"
#include "shell/internal/Start.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

void setStartKeyword(const std::string& keyword) {
    if (keyword.empty() || keyword.size() >= sizeof config.start.keyword) return;
    config.start.flags = static_cast<std::uint16_t>((config.start.flags & kRequestLoadFile) | kRequestKeyword);
    std::memset(config.start.keyword, 0, sizeof config.start.keyword);
    std::memcpy(config.start.keyword, keyword.data(), keyword.size());
}

// The card file the command line names, found in the order of shell/Lookup; the
// words after the name, when it names nothing, make a keyword of the library with
// it (`lv numeric sort`). False when nothing answers, told on the console. A path,
// or a name that can be no file's, goes to the load, which says why as for any file.
bool lookUpStart(const std::string& name, const std::string& words, std::string& path) {
    NameLookup found = lookupName(name, words.empty());
    if (found.found == Found::none && !words.empty()) found = lookupName(name + ' ' + words, true);
    char full[kPathMax];
    if (found.found == Found::none && name.find(kPathSeparator) == std::string::npos &&
        fullPath(full, sizeof full, name.c_str(), kCardFileExt) == 0) {
        const std::string what = words.empty() ? name : name + ' ' + words;
        consoleReport("No card file, manual, man page or keyword", what.c_str());
        for (const std::string& line : lookedIn(name, found.imported)) {
            vidTeletypeGlyphs(line.c_str());
            vidTeletype("\r\n");
        }
        return false;
    }
    path = found.found == Found::file ? found.path : name;
    setStartKeyword(found.keyword);
    return true;
}

}  // namespace

int lvMain(int argc, char** argv) {
    try {
        char name[kPathMax];
        const NamedWords named = readArguments(argc, argv, name, sizeof name);
        std::string path;
        if (named.apropos) {
            if (const Status r = aproposCardFile(named.words, path); r < 0) return exitStatus(r);
            config.start.flags = 0;   // the first card, whatever the stored request
            config.start.card = 1;
        } else if (!lookUpStart(name, named.words, path)) {
            return exitStatus(errOpen);
        }
        Status r = viewerStart(viewer, path.c_str(), config.historySize,
                               static_cast<std::uint8_t>(config.snow & 0xFF));
        if (r == 1) r = enterViewer(path.c_str());
        aproposRemove();
        return exitStatus(r);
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
    decoder = Decoder{};
    selectReset();
    searchReset();
    viewerReset(viewer);
}

}  // namespace lv
