#include "shell/internal/Navigate.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/LinkCommand.h"
#include "cardfile/CardWindow.h"
#include "cardfile/Path.h"
#include "cardview/CardLoad.h"
#include "cardview/CardShow.h"
#include "cardview/Highlight.h"
#include "cardview/LinkText.h"
#include "cardview/Select.h"
#include "pc/PcFiles.h"
#include "pc/PcScreen.h"
#include "screen/MsgBox.h"
#include "screen/Video.h"
#include "screen/Window.h"
#include "setup/ConfigBlock.h"
#include "setup/StartRequest.h"
#include "shell/Errors.h"
#include "shell/internal/Lookup.h"
#include "shell/internal/OnDemandImport.h"
#include "shell/internal/Request.h"
#include "shell/internal/ViewerCommands.h"
#include "viewer/History.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

std::int16_t atLeast0(int value) { return static_cast<std::int16_t>(value < 0 ? 0 : value); }

// Whether the loaded file's card window fills the screen: by the screen setting,
// and in its automatic choice by the file's fill mark.
bool fillsScreen(const Viewer& v) {
    if (config.screen == kScreenClassic) return false;
    return config.screen == kScreenTerminal || cardFileFills(v.hdr.reserved);
}

// The screen the loaded file is shown on: the display's size (no smaller than the
// smallest the display shows) for a window that fills it, else the classic 80 x 25.
CellSize screenFor(const Viewer& v) {
    if (!fillsScreen(v)) return {kClassicCols, kClassicRows};
    const CellSize shown = pcScreen().displaySize();
    return {std::clamp(shown.cols, kMinScreenCols, kMaxScreenCols),
            std::clamp(shown.rows, kMinScreenRows, kMaxScreenRows)};
}

void goToCard(Viewer& v, int card) {
    posSet(v.pos, static_cast<std::int16_t>(card), 0, 0, 0, v.name, v.path);
}

// The card of pos, shown from its top or from where pos says.
Status showCard(Viewer& v, std::int16_t& reload) {
    const Status loaded = cardLoad(v);
    if (loaded < 0) return loaded;
    if (pgUpAtTop == 1) {
        // The window of this file is still open: its text area may be cut to the screen.
        v.pos.row = atLeast0(v.cardLines - textAreaHeight(v));
        pgUpAtTop = 0;
    }
    if (v.pos.col >= v.cardWidth) v.pos.col = atLeast0(v.cardWidth - 1);
    if (v.pos.row >= v.cardLines) v.pos.row = atLeast0(v.cardLines - 1);
    v.scrollX = v.pos.col;
    v.scrollY = v.pos.row;

    // Another file, or a screen of another size: the window opens afresh, on the
    // screen the file is shown on.
    v.laidOutOn = pcScreen().displaySize();
    const CellSize screen = screenFor(v);
    const bool resized = screen.cols != video.cols || screen.rows != video.rows;
    if (v.cardWinOpen == 1 && (reload || resized)) {
        winClose(v.cardWin);
        v.cardWinOpen = 0;
    }
    if (v.cardWinOpen == 0) winScreenSize(screen);
    v.fill = fillsScreen(v) ? 1 : 0;
    const Status shown =
        v.fill ? cardShow(v, {config.winFlags, config.colours}, 0, 0, static_cast<std::int16_t>(video.cols),
                          static_cast<std::int16_t>(video.rows), v.cardWinOpen == 0)
               : cardShow(v, {config.winFlags, config.colours}, v.winX, v.winY,
                          cardOuterWidth(v.hdr.textWidth),
                          cardOuterHeight(v.hdr.textHeight, v.barRows), v.cardWinOpen == 0);
    if (shown < 0) return shown;
    reload = 0;
    return 0;
}

// A step to a history entry of another card file: that very file again, by the name
// it was opened by, nothing added. 1 loaded; 0 when it failed to load: the loaded
// one is open again and the position and the ring's current entry are put back as
// they were before the step; or the error.
Status historyIntoFile(Viewer& v, const HistEntry& before, std::int16_t beforeCur,
                       std::int16_t& reload) {
    const Status r = requestLoad(v, true, v.pos.name, "");
    if (r < 0) return r;
    if (r == 1) {
        reload = 1;
        return 1;
    }
    v.pos = before;
    v.hist->cur = beforeCur;
    return 0;
}

// A link whose hidden text names a card file and a card number or keyword in it.
Status linkIntoFile(Viewer& v, std::int16_t link, std::int16_t& reload) {
    char hidden[kLinkTextSize];
    char name[kLinkTextSize];
    StartRequest request;
    linkText(v, hidden, link);
    request.flags = static_cast<std::uint16_t>(
        parseLinkText(name, request.keyword, request.card, hidden));
    std::memcpy(request.file, v.name, sizeof request.file);
    if (replaceBase(request.file, sizeof request.file, name, kCardFileExt) < 0) {
        // No path of this length can be formed: refused like a file that fails to
        // load, so the same card comes back with the same link.
        reportError(errInvalidPath, name);
        v.hist->keepLink = 1;
        return 0;
    }
    if (pcFiles().fileKind(request.file) == FileKind::none) {
        const std::string inLibrary = libraryCardFile(name);
        if (!inLibrary.empty() && inLibrary.size() < sizeof request.file)
            std::memcpy(request.file, inLibrary.c_str(), inLibrary.size() + 1);
    } else {
        importAgainIfChanged(request.file);
    }
    const Status r = requestRun(v, request);
    if (r < 0) return r;
    reload = r;
    return 0;
}

// Lets the user choose on the card shown. The viewer's own prompts run from here, and
// those that lead nowhere come back to the same card and selection; the node keys
// that name a link choose it, as Enter on it would.
std::int16_t chooseOnCard(Viewer& v, std::optional<SearchView>& view, ViewerJump& jump) {
    std::int16_t selected = v.pos.link;
    for (;;) {
        // A prompt or message box may have taken a resize: the card follows it now.
        if (!(pcScreen().displaySize() == v.laidOutOn)) {
            v.pos.link = static_cast<std::uint8_t>(selected);
            return cmdResize;
        }
        const std::int16_t choice = selectLink(v, selected, view ? &*view : nullptr, &selected);
        if (view) view->notice.clear();
        if (choice == cmdResize) v.pos.link = static_cast<std::uint8_t>(selected);
        if (!isViewerCommand(choice)) return choice;
        jump = viewerCommand(v, choice);
        if (jump.kind == ViewerJump::Kind::link) return jump.target;
        if (jump.kind != ViewerJump::Kind::stay) return choice;
    }
}

// A jump of the viewer's own commands, from the card as the user left it. 0, or the
// error of loading a card file that leaves nothing to fall back to.
Status viewerJump(Viewer& v, const ViewerJump& jump, std::optional<SearchView>& view,
                  std::int16_t& reload) {
    if (jump.kind == ViewerJump::Kind::match) {
        const SearchMatch& m = jump.match;
        std::int16_t col = v.pos.col;
        std::int16_t row = v.pos.row;
        searchScroll(v, m, col, row);
        posSet(v.pos, static_cast<std::int16_t>(m.at.card), 0, col, row, v.name, v.path);
        view = SearchView{TextMark{m.at.line, m.at.col, m.length}, searchPattern(), searchNotice()};
    } else if (jump.kind == ViewerJump::Kind::card) {
        goToCard(v, jump.target);
    } else if (jump.kind == ViewerJump::Kind::keyword) {
        StartRequest request;
        request.flags = kRequestKeyword;
        request.card = kRequestKeepPosition;
        jump.keyword.copy(request.keyword, sizeof request.keyword - 1);
        requestPosition(v, request);
    } else if (jump.kind == ViewerJump::Kind::file) {
        StartRequest request;
        // A keyword there when the jump names one (the index prompt over the library).
        request.flags = jump.keyword.empty() ? kRequestLoadFile : kRequestLoadFile | kRequestKeyword;
        request.card = 1;
        jump.file.copy(request.file, sizeof request.file - 1);
        jump.keyword.copy(request.keyword, sizeof request.keyword - 1);
        const Status r = requestRun(v, request);
        if (r < 0) return r;
        reload = r;
    }
    return 0;
}

}  // namespace

Status navigate(Viewer& v, std::int16_t reload) {
    bool quit = false;
    v.hist->keepLink = 0;
    std::optional<SearchView> view;  // a search's matches, marked while their card is shown
    // Off after a history step that failed: the place put back is where the user
    // was, not a new one, so the ring stays as it was.
    bool recordShown = true;
    while (!quit) {
        const Status shown = showCard(v, reload);
        if (shown < 0) return shown;

        if (!v.hist->keepLink) {
            std::uint8_t link = static_cast<std::uint8_t>(v.barLinks + v.cardDefaultLink);
            if (link >= v.links.count) link = static_cast<std::uint8_t>(v.hdr.fallbackLink);
            // A match found inside a link selects it, so Enter follows what was found.
            if (view) {
                if (const int found = linkOverText(v, view->found); found >= 0)
                    link = static_cast<std::uint8_t>(found);
            }
            v.pos.link = link;
        }
        // The position names the loaded file.
        posSet(v.pos, static_cast<std::int16_t>(v.pos.card), v.pos.link, v.pos.col, v.pos.row,
               v.name, v.path);
        if (recordShown) {
            const Status recorded = histRecord(*v.hist, v.pos);  // the card as shown
            if (recorded < 0) return recorded;
        }
        recordShown = true;
        v.hist->keepLink = 0;

        ViewerJump jump;
        const std::int16_t choice = chooseOnCard(v, view, jump);
        if (choice != cmdResize) view.reset();   // the marks stay with the card they are on
        // A window that fills the screen stands where it must; the place of the
        // last window of the file's own size is kept for the next such file.
        if (!v.fill) {
            v.winX = v.cardWin->outer.left;
            v.winY = v.cardWin->outer.top;
        }
        v.pos.col = v.scrollX;
        v.pos.row = v.scrollY;
        if (choice == cmdResize) {
            // The same card at the same place and selection, in a window that fits.
            v.hist->keepLink = 1;
            continue;
        }

        std::int16_t code = choice;
        if (choice >= 0) {
            code = linkAt(v, choice).target;
            v.pos.link = static_cast<std::uint8_t>(choice);
        }

        if (code == cmdHistoryBack || code == cmdHistoryForward) {
            const HistEntry before = v.pos;
            const std::int16_t beforeCur = v.hist->cur;
            v.pos = histStep(*v.hist, v.pos, code == cmdHistoryForward ? 1 : 0);
            if (std::strcmp(v.pos.path, v.path) == 0) continue;
            const Status r = historyIntoFile(v, before, beforeCur, reload);
            if (r < 0) return r;
            recordShown = r == 1;
            continue;
        }

        const Status recorded = histRecord(*v.hist, v.pos);  // the card as the user left it
        if (recorded < 0) return recorded;
        if (isViewerCommand(choice)) {
            const Status r = viewerJump(v, jump, view, reload);
            if (r < 0) return r;
            continue;
        }
        const int cardCount = v.hdr.cardCount;
        switch (code) {
        case cmdQuit:
            quit = true;
            break;
        case cmdNothing:
        case cmdNone:
            break;  // the same card again
        case cmdFirstCard:
            goToCard(v, 0);
            break;
        case cmdNextCard:
            goToCard(v, v.pos.card + 1 >= cardCount ? 0 : v.pos.card + 1);
            break;
        case cmdPreviousCard:
            goToCard(v, v.pos.card == 0 ? cardCount - 1 : v.pos.card - 1);
            break;
        default:
            if (code == cmdOtherFile && choice >= 0) {
                const Status r = linkIntoFile(v, choice, reload);
                if (r < 0) return r;
            } else if (code >= 0) {
                goToCard(v, code);
            } else {
                msgBoxPlain("Unsupported link type");
                v.hist->keepLink = 1;
            }
            break;
        }
    }
    return 0;
}

}  // namespace lv
