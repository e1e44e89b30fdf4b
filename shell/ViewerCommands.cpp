/*
 * Turns a command code into a ViewerJump that tells the caller where to go, without moving the
 * viewer to the new place itself. The jump starts as stay, and its kind changes only after the
 * search, the prompt or the file lookup has succeeded.
 */
#include "shell/ViewerCommands.h"

#include "card/Select.h"
#include "cardfile/FindFile.h"
#include "screen/MsgBox.h"
#include "shell/HelpFolders.h"
#include "shell/IndexPrompt.h"
#include "shell/StartRequest.h"

namespace lv {

namespace {

// The viewer's own help, found as `lv lanternview` finds it.
constexpr char kHelpFile[] = "lanternview.lvc";

}  // namespace

bool isViewerCommand(std::int16_t choice) {
    return choice == cmdSearch || choice == cmdSearchAgain || choice == cmdIndexPrompt ||
           choice == cmdHelp;
}

ViewerJump viewerCommand(Viewer& v, std::int16_t command) {
    ViewerJump jump;
    if (command == cmdSearch || command == cmdSearchAgain) {
        if (const auto m = searchCommand(v, command == cmdSearchAgain)) {
            jump.kind = ViewerJump::Kind::match;
            jump.match = *m;
        }
    } else if (command == cmdIndexPrompt) {
        if (indexPrompt(v, jump.keyword)) jump.kind = ViewerJump::Kind::keyword;
    } else if (command == cmdHelp) {
        // A path the request cannot hold is as good as none.
        if (findCardFile(kHelpFile, helpFolders(), jump.file) == Found::file &&
            jump.file.size() < sizeof StartRequest{}.file) {
            // The size test is strict to leave room for the ending zero. A path that fails it
            // stays in jump.file, so callers must go by kind.
            jump.kind = ViewerJump::Kind::file;
        } else {
            msgBox("Help file not found", kHelpFile);
        }
    }
    return jump;
}

}  // namespace lv
