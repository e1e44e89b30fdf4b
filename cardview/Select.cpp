/*
 * Runs the input loop of a displayed card: selectLink paints the selected link, waits for one key
 * or mouse event, and turns it into a new selection, a scroll or a result. A result is a link's
 * index or a cmd value and ends the loop; an empty optional from a helper keeps it going. Keys are
 * tried against kKeyTable first, then the button bar's hot keys, then kViewerKeys. The link table
 * holds the bar's links first, placed in window cells, and then the text's links, which move with
 * the scroll position.
 */
#include "cardview/Select.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/LinkCommand.h"
#include "cardview/CardLoad.h"
#include "cardview/CardShow.h"
#include "cardview/Highlight.h"
#include "screen/Keyboard.h"
#include "screen/Viewport.h"
#include "screen/Window.h"
#include "viewer/Viewer.h"

namespace lv {

// Set to 1 when PgUp or the wheel at the top of a card asks for the previous one, and kept until
// selectReset. kKeyPad9 returns the same command but leaves this alone, so the two ways can be
// told apart.
std::int16_t pgUpAtTop = 0;

void selectReset() { pgUpAtTop = 0; }

namespace {

// What a key does inside the loop. command and exchangeQuit always end it, enter and the two page
// acts only in some cases; the rest just move the selection or scroll.
enum class Act : std::uint8_t {
    command, prevLink, nextLink, enter, exchangeQuit, up, down, left, right,
    scrollUp, scrollDown, scrollLeft, scrollRight, pageUp, pageDown,
};

struct KeyAction {
    std::uint16_t code;
    Act act;
    std::int16_t command;   // with Act::command
};

// The keys of the card viewer. Letters arrive upper-cased; a key listed here is
// never taken as a hot key.
constexpr KeyAction kKeyTable[] = {
    {kKeyEsc, Act::command, cmdQuit},
    {kKeyBackspace, Act::prevLink, 0},
    {kKeyShiftTab, Act::prevLink, 0},
    {kKeyTab, Act::nextLink, 0},
    {kKeyQ, Act::command, cmdQuit},
    {kKeyE, Act::command, cmdUnsupported},
    {kKeyP, Act::command, cmdHistoryBack},
    {kKeyEnter, Act::enter, 0},
    {kKeyH, Act::command, cmdFirstCard},
    {kKeyAltX, Act::exchangeQuit, 0},
    {kKeyN, Act::command, cmdHistoryForward},
    {kKeySpace, Act::nextLink, 0},
    {kKeyHome, Act::command, cmdFirstCard},
    {kKeyUp, Act::up, 0},
    {kKeyPad8, Act::scrollUp, 0},
    {kKeyPgUp, Act::pageUp, 0},
    {kKeyPad9, Act::command, cmdPreviousCard},
    {kKeyLeft, Act::left, 0},
    {kKeyPad4, Act::scrollLeft, 0},
    {kKeyRight, Act::right, 0},
    {kKeyPad6, Act::scrollRight, 0},
    {kKeyDown, Act::down, 0},
    {kKeyPad2, Act::scrollDown, 0},
    {kKeyPgDn, Act::pageDown, 0},
    {kKeyPad3, Act::command, cmdNextCard},
};

int linkCount(const Viewer& v) { return v.links.count; }

// Button-bar links at the head of the table (never more than it holds).
int barCount(const Viewer& v) { return std::clamp<int>(v.barLinks, 0, linkCount(v)); }

// Guards linkAt: a selection may be an index outside the table, which stands for no selection.
bool isLink(const Viewer& v, int i) { return i >= 0 && i < linkCount(v); }

std::uint8_t windowColour(const Viewer& v, ColourRole role) {
    return v.cardWinOpen ? v.cardWin->colours[role] : 0;
}

// The next visible link in table order, wrapping at both ends; step is +1 or -1. With 5 links,
// going back from 0 gives (0 - 1 + 5) % 5 = 4. With no selection, Tab starts at n - 1 and so tries
// link 0 first.
int cyclic(const Viewer& v, int cur, int step) {
    const int n = linkCount(v);
    if (n == 0) return cur;
    // Without a selection the search starts at an end of the table.
    int i = isLink(v, cur) ? cur : (step > 0 ? n - 1 : 0);
    // n tries come round to the starting link last, so a lone visible link stays selected and the
    // loop ends even when none is visible.
    for (int tries = 0; tries < n; ++tries) {
        i = (i + step + n) % n;
        if (linkVisible(v, static_cast<std::int16_t>(i))) return i;
    }
    return cur;
}

// Takes the neighbour in the table if it is visible and on the same line; otherwise the text
// scrolls sideways and the selection stays.
int moveSideways(Viewer& v, int cur, int step) {
    const int i = cur + step;
    if (isLink(v, cur) && isLink(v, i) && linkAt(v, i).line == linkAt(v, cur).line &&
        linkVisible(v, static_cast<std::int16_t>(i))) {
        return i;
    }
    if (step < 0) {
        scrollLeft(v);
    } else {
        scrollRight(v);
    }
    return cur;
}

// Goes to the nearest lower line with a visible link, then along that line to the link closest
// below the current one. Without such a line the text scrolls and the selection stays.
int moveDown(Viewer& v, int cur) {
    const int n = linkCount(v);
    const int bar = barCount(v);
    if (!isLink(v, cur)) {
        scrollDown(v);
        return cur;
    }
    const LinkEntry from = linkAt(v, cur);
    int i = cur + 1;
    for (; i < n; ++i) {
        if (!linkVisible(v, static_cast<std::int16_t>(i))) continue;
        // Bar links and text links count their lines separately, so from the bar any visible text
        // link counts as lower, whatever its line number.
        if ((cur < bar && bar <= i) || linkAt(v, i).line > from.line) break;
    }
    if (i >= n) {
        scrollDown(v);
        return cur;
    }
    int candidate = i;
    const std::int16_t line = linkAt(v, i).line;
    std::int16_t end = linkAt(v, i).endCol;
    // Moves right until a link ends at or beyond the column where the current one starts. From
    // start column 30, with links at 2-8, 20-28, 35-40 and 50-55, the choice is 35-40; if none
    // reaches that far, the last visible one on the line is taken.
    for (int k = i + 1; k < n; ++k) {
        if (!linkVisible(v, static_cast<std::int16_t>(k))) continue;
        if (end >= from.startCol) break;
        const LinkEntry e = linkAt(v, k);
        if (e.line != line) break;
        candidate = k;
        end = e.endCol;
    }
    return candidate;
}

// The mirror of moveDown: the nearest higher line with a visible link, then leftwards along it.
int moveUp(Viewer& v, int cur) {
    const int bar = barCount(v);
    if (!isLink(v, cur)) {
        scrollUp(v);
        return cur;
    }
    const LinkEntry from = linkAt(v, cur);
    int i = cur - 1;
    for (; i >= 0; --i) {
        if (!linkVisible(v, static_cast<std::int16_t>(i))) continue;
        if ((cur == bar && i < bar) || linkAt(v, i).line < from.line) break;
    }
    // While the text is scrolled down, a bar link is no target: Up scrolls first, and the bar is
    // reached only once scrollY is 0.
    const int floor = v.scrollY == 0 ? 0 : bar;
    if (i < 0 || i < floor) {
        scrollUp(v);
        return cur;
    }
    int candidate = i;
    const std::int16_t line = linkAt(v, i).line;
    std::int16_t start = linkAt(v, i).startCol;
    // The walk begins at the line's last visible link and goes left until one starts before the
    // current link's end. From 10-15, with links at 2-8, 12-18 and 30-36 above, it passes 30-36
    // and stops at 12-18.
    for (int k = i - 1; k >= 0 && start >= from.endCol; --k) {
        if (!linkVisible(v, static_cast<std::int16_t>(k))) continue;
        // Keeps the walk from running on into the bar, whose line numbers cannot be compared with
        // the text's.
        if (k < bar && bar < cur) break;
        const LinkEntry e = linkAt(v, k);
        if (e.line < line) break;
        candidate = k;
        start = e.startCol;
    }
    return candidate;
}

std::optional<std::int16_t> pageUp(Viewer& v) {
    if (v.scrollY > 0) {
        v.scrollY = static_cast<std::int16_t>(std::max(0, v.scrollY - textAreaHeight(v)));
        drawText(v);
        return std::nullopt;
    }
    pgUpAtTop = 1;
    return cmdPreviousCard;
}

std::optional<std::int16_t> pageDown(Viewer& v) {
    const int height = textAreaHeight(v);
    // The first line below the view. With 50 lines, a height of 20 and scrollY 20, t is 40 and
    // scrollY becomes min(40, 30) = 30, so the last page is full. The next press has t = 50 and
    // asks for the next card.
    const int t = v.scrollY + height;
    if (v.cardLines > t) {
        v.scrollY = static_cast<std::int16_t>(std::min(t, v.cardLines - height));
        drawText(v);
        return std::nullopt;
    }
    return cmdNextCard;
}

// The button-bar link whose hot key is the key's scan code, or -1.
int hotKeyLink(const Viewer& v, std::uint16_t key) {
    // A key has its scan code in the high byte and its character in the low one; only keys without
    // a character can be hot keys. The bar's data starts with the number of keys, followed by one
    // scan code for each link in table order.
    if (v.bar.count < 2 || (key & 0xFF) != 0) return -1;
    const std::uint8_t scan = static_cast<std::uint8_t>(key >> 8);
    const int keys = v.bar.data[0];
    const int bar = barCount(v);
    for (int i = 0; i < bar && i < keys && 1 + i < v.bar.count; ++i) {
        if (v.bar.data[1 + i] == scan) return i;
    }
    return -1;
}

// What a viewer key does without leaving the card; with none, its command is returned instead.
enum class Local : std::uint8_t { none, top, bottom };

struct ViewerKey {
    std::uint16_t code;      // as typed, or upper-cased for a letter of either case
    bool upperCased;
    std::int16_t command;    // with Local::none
    Local local;
};

// Keys of the viewer beyond the table above, most of them those of info and less.
// Each acts only when no hot key of the button bar has its scan code, so a card
// file keeps the meaning it gives a key.
constexpr ViewerKey kViewerKeys[] = {
    {kKeySlash, false, cmdSearch, Local::none},
    {kKeyQuestion, false, cmdSearchBack, Local::none},
    {kKeyF3, false, cmdSearchAgain, Local::none},
    {kKeyShiftF3, false, cmdSearchBackAgain, Local::none},
    {kKeyI, true, cmdIndexPrompt, Local::none},
    {kKeyF1, false, cmdHelp, Local::none},
    {kKeyU, true, cmdUpNode, Local::none},
    {kKeyBracketClose, false, cmdNextNode, Local::none},
    {kKeyBracketOpen, false, cmdPrevNode, Local::none},
    {kKeyT, true, cmdFirstCard, Local::none},
    {kKeyD, true, cmdDirectory, Local::none},
    {kKeyL, true, cmdHistoryBack, Local::none},
    {kKeyLess, false, cmdFirstCard, Local::none},
    {kKeyGreater, false, cmdLastCard, Local::none},
    {kKeySmallG, false, 0, Local::top},
    {kKeyCapitalG, false, 0, Local::bottom},
    {kKeyEnd, false, 0, Local::bottom},
};

// Compares scan codes alone: unlike hotKeyLink it ignores the character byte and the number of bar
// links. A viewer key that is claimed here does nothing.
bool barClaims(const Viewer& v, std::uint16_t key) {
    if (v.bar.count < 2) return false;
    const std::uint8_t scan = static_cast<std::uint8_t>(key >> 8);
    for (int i = 0; i < v.bar.data[0] && 1 + i < v.bar.count; ++i) {
        if (v.bar.data[1 + i] == scan) return true;
    }
    return false;
}

void scrollTo(Viewer& v, int line) {
    // Any line may be passed, as the clamp keeps the last page full: for 50 lines and a height of
    // 20, cardLines becomes 30. A card shorter than the text area stays at 0.
    const int target = std::clamp(line, 0, std::max(0, v.cardLines - textAreaHeight(v)));
    if (target == v.scrollY) return;
    v.scrollY = static_cast<std::int16_t>(target);
    drawText(v);
}

// typed: the key as it came; upper: upper-cased.
std::optional<std::int16_t> viewerKey(Viewer& v, std::uint16_t typed, std::uint16_t upper) {
    for (const ViewerKey& k : kViewerKeys) {
        // Letters meant for both cases compare upper-cased; small and capital g have entries of
        // their own and need the key as typed.
        const std::uint16_t key = k.upperCased ? upper : typed;
        if (k.code != key) continue;
        if (barClaims(v, key)) return std::nullopt;
        switch (k.local) {
        case Local::none: return k.command;
        case Local::top: scrollTo(v, 0); return std::nullopt;
        case Local::bottom: scrollTo(v, v.cardLines); return std::nullopt;
        }
    }
    return std::nullopt;
}

// A notch of the wheel scrolls this many lines; at the top or the end of the card
// it turns the page as PgUp and PgDn do there.
constexpr int kWheelLines = 3;

std::optional<std::int16_t> wheel(Viewer& v, bool down) {
    const int before = v.scrollY;
    for (int i = 0; i < kWheelLines; ++i) {
        if (down) {
            scrollDown(v);
        } else {
            scrollUp(v);
        }
    }
    // Even one line of movement uses up the notch, so the page turns only on a notch that starts
    // at the very end or top.
    if (v.scrollY != before) return std::nullopt;
    return down ? pageDown(v) : pageUp(v);
}

// A left click on a link chooses it, as Enter would with it selected (for a
// button, as its hot key would); anything else the mouse does outside the wheel
// is ignored.
std::optional<std::int16_t> mouseAction(Viewer& v, int& cur, const MouseEvent& ev) {
    switch (ev.kind) {
    case MouseEvent::Kind::wheelUp: return wheel(v, false);
    case MouseEvent::Kind::wheelDown: return wheel(v, true);
    case MouseEvent::Kind::press:
        if (ev.button == 0) {
            const int i = linkAtCell(v, ev.col, ev.row);
            if (i >= 0) {
                // Set through the reference, so that selectLink reports the clicked link as the
                // selected one too.
                cur = i;
                return static_cast<std::int16_t>(i);
            }
        }
        return std::nullopt;
    case MouseEvent::Kind::release: return std::nullopt;
    }
    return std::nullopt;
}

const KeyAction* findKey(std::uint16_t key) {
    for (const KeyAction& k : kKeyTable) {
        if (k.code == key) return &k;
    }
    return nullptr;
}

}  // namespace

// Bar links count as visible at any scroll position. A text link does when its line is within the
// text rows and at least one of its columns is within the window.
int linkVisible(const Viewer& v, std::int16_t i) {
    if (!isLink(v, i)) return 0;
    if (i < barCount(v)) return 1;
    if (!v.cardWinOpen) return 0;
    const LinkEntry e = linkAt(v, i);
    // offX and skipX turn a text column into a window column: with offX 0 and skipX 12, a link at
    // 10-15 lies at -2 to 3 and is visible in part.
    const int x1 = e.startCol + v.offX - v.skipX;
    const int x2 = e.endCol + v.offX - v.skipX;
    const int y = e.line + v.offY - v.skipY;
    const int bottom = v.barRows + textAreaHeight(v) - 1;
    return x2 >= 0 && x1 <= v.cardWin->inner.width - 1 && y >= v.barRows && y <= bottom;
}

// Gives the visible part of a link the attribute, and does nothing for an index outside the table,
// so callers need not check the selection first.
void linkPaint(Viewer& v, std::int16_t i, std::uint8_t attr) {
    if (!v.cardWinOpen || !linkVisible(v, i)) return;
    const LinkEntry e = linkAt(v, i);
    int x = e.startCol;
    int y = e.line;
    int len = e.endCol - e.startCol + 1;
    if (i >= barCount(v)) {
        x += v.offX - v.skipX;
        y += v.offY - v.skipY;
    }
    // Cuts off what lies left of the window: a link of 6 cells at x = -2 is painted as 4 cells
    // from 0.
    if (x < 0) {
        len += x;
        x = 0;
    }
    const Rect& in = v.cardWin->inner;
    if (len <= 0 || x >= in.width || y < 0 || y >= in.height) return;
    len = std::min(len, in.width - x);
    vpPaint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), attr,
            static_cast<std::uint16_t>(len), false);
}

// Takes an absolute screen cell, brings it into window coordinates and returns the first visible
// link in table order that covers it, or -1.
int linkAtCell(const Viewer& v, int col, int row) {
    if (!v.cardWinOpen) return -1;
    const Rect& in = v.cardWin->inner;
    const int x = col - in.left;
    const int y = row - in.top;
    if (x < 0 || x >= in.width || y < 0 || y >= in.height) return -1;
    for (int i = 0; i < linkCount(v); ++i) {
        if (!linkVisible(v, static_cast<std::int16_t>(i))) continue;
        const LinkEntry e = linkAt(v, i);
        int dx = 0;
        int dy = 0;
        if (i >= barCount(v)) {
            dx = v.offX - v.skipX;
            dy = v.offY - v.skipY;
        }
        if (y == e.line + dy && x >= e.startCol + dx && x <= e.endCol + dx) return i;
    }
    return -1;
}

// Finds the first text link that shares a column with the mark, visible or not. A mark at column
// 10 of length 4 covers 10-13, so a link starting at 13 overlaps it and one starting at 14 does
// not.
int linkOverText(const Viewer& v, const TextMark& mark) {
    for (int i = barCount(v); i < linkCount(v); ++i) {
        const LinkEntry e = linkAt(v, i);
        if (e.line == mark.line && e.startCol < mark.col + mark.length && e.endCol >= mark.col)
            return i;
    }
    return -1;
}

std::int16_t selectLink(Viewer& v, std::int16_t start, const SearchView* view,
                        std::int16_t* selected) {
    const int n = linkCount(v);
    int cur = start;
    // If the fallback lies outside the table too, nothing is painted as selected and Tab starts
    // from an end of the table.
    if (n > 0 && !linkVisible(v, static_cast<std::int16_t>(cur))) cur = v.hdr.fallbackLink;

    std::optional<std::int16_t> result;
    std::vector<SavedCells> marked;
    bool notice = true;
    while (!result) {
        linkPaint(v, static_cast<std::int16_t>(cur), windowColour(v, kColSelected));
        // Painted after the selection, so a mark or the notice may cover it; the cells saved then
        // hold the selected colour.
        if (view) marksPaint(v, *view, notice, marked);
        vpSetCursor(0, 0);
        const Input in = inputWait(0);
        // Comes before anything that scrolls, because the saved cells go back to fixed screen
        // positions and would overwrite newly drawn text. It also precedes the repaint below,
        // which would otherwise be undone by the selected colour saved with the marks.
        marksRestore(marked);
        // The notice is shown for the first wait only; the marks are painted again on each pass.
        notice = false;
        if (n != 0) linkPaint(v, static_cast<std::int16_t>(cur), windowColour(v, kColLink));
        if (in.resized) {
            result = cmdResize;
            continue;
        }
        if (in.isMouse) {
            result = mouseAction(v, cur, in.mouse);
            continue;
        }
        const std::uint16_t key = keyUpperCase(in.key);

        const KeyAction* k = findKey(key);
        if (!k) {
            const int hot = hotKeyLink(v, key);
            if (hot >= 0) {
                // Chooses the button but leaves cur alone, so selected still reports the link
                // selected before, unlike after a click.
                result = static_cast<std::int16_t>(hot);
            } else {
                result = viewerKey(v, in.key, key);
            }
            continue;
        }
        switch (k->act) {
        case Act::command: result = k->command; break;
        case Act::prevLink: cur = cyclic(v, cur, -1); break;
        case Act::nextLink: cur = cyclic(v, cur, +1); break;
        case Act::enter:
            // Scrolling leaves cur as it is, so the selected link may be out of view; Enter then
            // does nothing.
            if (linkVisible(v, static_cast<std::int16_t>(cur))) result = static_cast<std::int16_t>(cur);
            break;
        case Act::exchangeQuit:
            // Off the screen now, so closing the window at shutdown leaves its image.
            winExchange(winStack.current);
            result = cmdQuit;
            break;
        case Act::up: cur = moveUp(v, cur); break;
        case Act::down: cur = moveDown(v, cur); break;
        case Act::left: cur = moveSideways(v, cur, -1); break;
        case Act::right: cur = moveSideways(v, cur, +1); break;
        case Act::scrollUp: scrollUp(v); break;
        case Act::scrollDown: scrollDown(v); break;
        case Act::scrollLeft: scrollLeft(v); break;
        case Act::scrollRight: scrollRight(v); break;
        // Empty when the page only scrolled, so the loop goes on with the same card.
        case Act::pageUp: result = pageUp(v); break;
        case Act::pageDown: result = pageDown(v); break;
        }
    }
    // Filled in for commands as well as for links, so the caller learns the selection however the
    // loop ended.
    if (selected) *selected = static_cast<std::int16_t>(cur);
    return *result;
}

}  // namespace lv
