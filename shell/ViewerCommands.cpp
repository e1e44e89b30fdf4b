#include "shell/ViewerCommands.h"

#include "card/Select.h"
#include "shell/IndexPrompt.h"

namespace lv {

bool isViewerCommand(std::int16_t choice) {
    return choice == cmdSearch || choice == cmdSearchAgain || choice == cmdIndexPrompt;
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
    }
    return jump;
}

}  // namespace lv
