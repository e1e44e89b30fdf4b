/*
 * Turns a viewer command into a ViewerJump that says where to go; the jump itself is left to the
 * caller. viewerCommand picks the case, and the helpers work out a card, link or file from the
 * head line, the card count or the help folders. When there is nowhere to go, the jump comes back
 * with its kind as built, in several cases after a message to the user.
 */
#include "shell/internal/ViewerCommands.h"

#include <cstdio>

#include "cardfile/FindFile.h"
#include "cardfile/Path.h"
#include "cardview/NodeHead.h"
#include "cardview/Select.h"
#include "library/HelpFolders.h"
#include "pc/PcFiles.h"
#include "screen/MsgBox.h"
#include "setup/StartRequest.h"
#include "shell/internal/IndexPrompt.h"
#include "shell/internal/Prompt.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

// The viewer's own help, found as `lv lanternview` finds it.
constexpr char kHelpFile[] = "lanternview.lvc";
// The help library's directory, which the importers write beside their card files.
constexpr char kDirectoryFile[] = "dir.lvc";

// A file found beside the card file shown, else as `lv NAME` finds it. A path the
// request cannot hold is as good as none.
bool findBesideOrInLibrary(const Viewer& v, const char* name, std::string& path) {
    // As large as the file field of a request, so a path that fits here fits there.
    char beside[sizeof StartRequest{}.file];
    std::snprintf(beside, sizeof beside, "%s", v.name);
    if (replaceBase(beside, sizeof beside, name, "") == 0 && pcFiles().fileKind(beside) == FileKind::file) {
        path = beside;
        return true;
    }
    // Strictly less, to leave room for the closing zero byte.
    return findCardFile(name, helpFolders(), path) == Found::file && path.size() < sizeof beside;
}

void tell(const Viewer& v, const char* message) {
    Prompt p;
    if (promptOpen(p, v, "")) promptTell(p, message);
    // Runs even when promptOpen failed, so promptClose has to cope with a prompt that did not
    // open.
    promptClose(p);
}

ViewerJump toFile(const std::string& file) {
    ViewerJump jump;
    jump.kind = ViewerJump::Kind::file;
    jump.file = file;
    return jump;
}

ViewerJump toCard(int card) {
    ViewerJump jump;
    jump.kind = ViewerJump::Kind::card;
    jump.target = static_cast<std::int16_t>(card);
    return jump;
}

// The link of the head line, when the card has one.
ViewerJump follow(const Viewer& v, int link, const char* otherwise) {
    // A negative link means the head line names none; then the message is told and the jump stays
    // as built.
    ViewerJump jump;
    if (link >= 0) {
        jump.kind = ViewerJump::Kind::link;
        jump.target = static_cast<std::int16_t>(link);
    } else {
        tell(v, otherwise);
    }
    return jump;
}

// ] and [: the node the head line names, else the next or previous node in the file.
ViewerJump toNode(Viewer& v, int step) {
    const NodeHead head = nodeHead(v);
    const int link = step > 0 ? head.next : head.prev;
    if (link >= 0) return follow(v, link, "");
    // Parts count from 1, so this is the first card of the current node. On card 12, part 3 of 4,
    // first is 10 and the next node starts at 10 + 4 = 14.
    const int first = v.pos.card - (head.part.part - 1);
    if (step > 0) {
        const int next = first + head.part.parts;
        if (next < v.hdr.cardCount) return toCard(next);
        tell(v, "No next node");
        return {};
    }
    // Card first - 1 is the last part of the node before, so its own part number leads back to
    // that node's start: if card 9 is part 2, the jump goes to card 8.
    if (first > 0) {
        const NodePart before = cardNodePart(v, static_cast<std::uint16_t>(first - 1));
        return toCard(first - 1 - (before.part - 1));
    }
    tell(v, "No previous node");
    return {};
}

}  // namespace

// The command codes must form one unbroken range with cmdDirectory lowest and cmdSearch highest; a
// new command has to lie between them.
bool isViewerCommand(std::int16_t choice) { return choice <= cmdSearch && choice >= cmdDirectory; }

ViewerJump viewerCommand(Viewer& v, std::int16_t command) {
    ViewerJump jump;
    switch (command) {
    case cmdSearch:
    case cmdSearchAgain:
    case cmdSearchBack:
    case cmdSearchBackAgain: {
        const bool again = command == cmdSearchAgain || command == cmdSearchBackAgain;
        const bool back = command == cmdSearchBack || command == cmdSearchBackAgain;
        if (const auto m = searchCommand(v, again, back)) {
            jump.kind = ViewerJump::Kind::match;
            jump.match = *m;
        }
        break;
    }
    case cmdIndexPrompt:
        // An empty file means the keyword belongs to the loaded card file; otherwise the jump
        // opens file and carries the keyword along.
        if (indexPrompt(v, jump.keyword, jump.file))
            jump.kind = jump.file.empty() ? ViewerJump::Kind::keyword : ViewerJump::Kind::file;
        break;
    case cmdHelp:
        // The path goes straight into jump.file and may stay there when it is too long, so only
        // kind tells whether to use it.
        if (findCardFile(kHelpFile, helpFolders(), jump.file) == Found::file &&
            jump.file.size() < sizeof StartRequest{}.file) {
            jump.kind = ViewerJump::Kind::file;
        } else {
            msgBox("Help file not found", kHelpFile);
        }
        break;
    case cmdDirectory: {
        std::string path;
        if (findBesideOrInLibrary(v, kDirectoryFile, path)) return toFile(path);
        msgBox("Help library directory not found", kDirectoryFile);
        break;
    }
    // Cards count from 0, so the last of 20 is card 19.
    case cmdLastCard: return toCard(v.hdr.cardCount - 1);
    case cmdUpNode: return follow(v, nodeHead(v).up, "No Up node");
    case cmdNextNode: return toNode(v, +1);
    case cmdPrevNode: return toNode(v, -1);
    default: break;
    }
    return jump;
}

}  // namespace lv
