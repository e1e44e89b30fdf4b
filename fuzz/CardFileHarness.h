#pragma once
// A card file given as bytes, run through everything that reads one: start-up's
// load, every card loaded and drawn, every link's hidden text read and parsed,
// keyword lookups of those texts and of words on the screen, scrolling; then
// the whole viewer on a short key script. What must hold afterwards: the screen
// and cursor as found, no file left open, an exit status the viewer can give.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/KeyCodes.h"
#include "cardfile/CardWindow.h"
#include "cardfile/Keyword.h"
#include "cardview/CardLoad.h"
#include "cardview/CardShow.h"
#include "cardview/LinkText.h"
#include "cardview/Select.h"
#include "fuzz/Harness.h"
#include "screen/Keyboard.h"
#include "setup/ConfigBlock.h"
#include "shell/Main.h"
#include "shell/internal/Start.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv::fuzz {

namespace key {
// Short names for the scripts below: the viewer's keys, letters as typed (the
// viewer upper-cases them) and a few keys it has no use for.
constexpr std::uint16_t esc = kKeyEsc, backspace = kKeyBackspace, tab = kKeyTab,
                        shiftTab = kKeyShiftTab, enter = kKeyEnter, space = kKeySpace,
                        home = kKeyHome, up = kKeyUp, down = kKeyDown, left = kKeyLeft,
                        right = kKeyRight, pgUp = kKeyPgUp, pgDn = kKeyPgDn, pad2 = kKeyPad2,
                        pad3 = kKeyPad3, pad4 = kKeyPad4, pad6 = kKeyPad6, pad8 = kKeyPad8,
                        pad9 = kKeyPad9;
constexpr std::uint16_t q = asciiKey('q'), e = asciiKey('e'), p = asciiKey('p'),
                        h = asciiKey('h'), n = asciiKey('n');
constexpr std::uint16_t f1 = kKeyF1, altA = keyCode(asciiScan('A')), altB = keyCode(asciiScan('B')),
                        altI = keyCode(asciiScan('I'));
constexpr std::uint16_t slash = kKeySlash, f3 = kKeyF3, i = asciiKey('i'), t = asciiKey('t'),
                        w = asciiKey('w'), z = asciiKey('z');
}  // namespace key

// Scripts for the whole viewer; Alt-X is left out so that every run must end
// with the screen as found.
inline const std::vector<std::vector<std::uint16_t>>& keyScripts() {
    using namespace key;
    static const std::vector<std::vector<std::uint16_t>> scripts = {
        {tab, enter, pgDn, pgDn, down, right, enter, p, n, pad3, pad9, e, enter, home, tab,
         enter, p, p, n, n},
        {space, space, enter, down, down, enter, p, p, n, enter, pgUp, pgUp, left, up, enter,
         backspace, enter, h, enter},
        {altA, altB, altI, f1, enter, tab, tab, tab, enter, pad3, pad3, pad3, enter, p, p, enter,
         pgDn, pgUp, pgUp, enter},
        {enter, p, n, p, down, down, down, right, right, right, right, pad2, pad2, pad6, pad6, pad8,
         pad4, up, up, up, shiftTab, backspace, enter, n, n, p, enter, pad9, pad9, enter},
        // Search, repeated and failing, and the index prompt.
        {slash, t, e, enter, f3, f3, slash, enter, tab, enter, p, slash, z, z, backspace, enter,
         space, i, w, tab, down, down, enter, p, i, z, enter, esc, n, f3},
    };
    return scripts;
}

// The first part: the readers and the drawing driven directly. Empty, or the problem.
inline std::string exerciseCards(const std::string& path) {
    FreshPc fresh;
    MemoryPc& m = fresh.machine;
    m.fillPattern(7);
    m.setCursorPos(12, 20);
    const std::vector<std::uint8_t> found = m.snapshot();

    const Status started = viewerStart(viewer, path.c_str(), 25, 0);
    if (started != 1) {
        if (started >= 0) return "viewerStart gave " + std::to_string(started);
        if (m.openFiles() != 0) return "a failed start-up left the card file open";
        return {};
    }
    if (m.openFiles() != 0) return "start-up left the card file open";
    chooseColours();
    if (cardFileReopen(viewer) < 0) return "the card file that loaded cannot be opened again";

    // A few cards beyond the count too: the index decides, and must not be read past.
    const int count = std::max<int>(viewer.hdr.cardCount, 0);
    const int last = std::min(count + 2, 300);
    std::set<std::string> words;
    for (int card = 0; card < last; ++card) {
        viewer.pos.card = static_cast<std::int16_t>(card);
        viewer.pos.col = viewer.pos.row = 0;
        if (cardLoad(viewer) < 0) continue;
        viewer.scrollX = viewer.scrollY = 0;
        const Status shown = cardShow(
            viewer, {config.winFlags, config.colours}, viewer.winX, viewer.winY,
            cardOuterWidth(viewer.hdr.textWidth),
            cardOuterHeight(viewer.hdr.textHeight, viewer.barRows), viewer.cardWinOpen == 0);
        if (shown < 0) continue;

        const int links = static_cast<int>(viewer.links.count);
        if (links > 128) return "more links than the table holds";
        for (int i = 0; i < links; ++i) {
            char hidden[kLinkTextSize];
            std::memset(hidden, 'x', sizeof hidden);
            linkText(viewer, hidden, static_cast<std::int16_t>(i));
            if (!std::memchr(hidden, 0, sizeof hidden)) return "link text without its zero";
            char name[kLinkTextSize];
            char keyword[kLinkTextSize];
            std::int16_t number = 0;
            const std::int16_t flags = parseLinkText(name, keyword, number, hidden);
            if (flags != 4 && flags != 5) return "parseLinkText gave " + std::to_string(flags);
            if (flags == 5 && words.size() < 24) words.insert(keyword);
            linkVisible(viewer, static_cast<std::int16_t>(i));
            linkPaint(viewer, static_cast<std::int16_t>(i), 0x70);
        }
        linkVisible(viewer, static_cast<std::int16_t>(links));   // one past the table
        for (int k = 0; k < 3; ++k) scrollDown(viewer);
        for (int k = 0; k < 3; ++k) scrollRight(viewer);
        scrollUp(viewer);
        scrollLeft(viewer);
        for (int y = 0; y < 25 && words.size() < 24; y += 3)
            for (int x = 0; x < 80 && words.size() < 24; x += 9) {
                char word[kLinkTextSize];
                screenWord(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), word);
                if (!std::memchr(word, 0, sizeof word)) return "screen word without its zero";
                words.insert(word);
            }
    }
    for (const char* fixed : {"", "A", "index", "zzzzzzzz", "_"}) words.insert(fixed);
    for (const std::string& w : words) {
        const std::int32_t card = keywordLookup(viewer.file, viewer.kwBuf, w.c_str());
        if (card >= 0) {
            // A keyword may name a card the file does not have; loading it says so.
            viewer.pos.card = static_cast<std::int16_t>(card);
            cardLoad(viewer);
        }
    }
    // Out-of-screen positions must not be read.
    char word[kLinkTextSize];
    screenWord(80, 0, word);
    screenWord(0, 25, word);
    screenWord(-1, -1, word);

    viewerClose(viewer);
    if (m.openFiles() != 0) return "viewerClose left the card file open";
    if (m.snapshot() != found) return "the screen is not as found after viewerClose";
    if (m.cursorCol() != 12 || m.cursorRow() != 20) return "the cursor is not where it was";
    return {};
}

// The second part: the whole viewer on one of the key scripts.
inline std::string runViewer(const std::string& path, std::uint32_t pick) {
    FreshPc fresh;
    MemoryPc& m = fresh.machine;
    m.fillPattern(3);
    m.putText(30, 12, " keys ", 0x07);   // a word under the cursor for the context start
    m.setCursorPos(33, 12);
    const std::vector<std::uint8_t> found = m.snapshot();

    const auto& scripts = keyScripts();
    for (std::uint16_t k : scripts[pick % scripts.size()]) m.pushKey(k);
    for (int i = 0; i < 12; ++i) m.pushKey(key::esc);

    std::string name = path;
    std::string program = "lv";
    char* argv[] = {program.data(), name.data(), nullptr};
    int status = 0;
    try {
        status = lvMain(2, argv);
    } catch (const KeysExhausted&) {
        return {};   // still running when the script ran out: nothing to compare
    }
    if (status != 0 && (status < 240 || status > 255))
        return "exit status " + std::to_string(status);
    if (m.openFiles() != 0) return "the viewer ended with the card file open";
    if (!m.interruptsEnabled()) return "the viewer ended with interrupts off";
    if (!m.teletypeLog().empty()) return {};   // a console report wrote on the screen
    if (m.snapshot() != found) return "the screen is not as found at the end";
    if (m.cursorCol() != 33 || m.cursorRow() != 12) return "the cursor is not where it was";
    return {};
}

// The card file is f.lvc, with a copy beside it as g.lvc, so that a link to "g"
// loads another card file and the history leads back into the first.
inline std::string runCardFile(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeScratch("f.lvc", data, size);
    writeScratch("g.lvc", data, size);
    std::string problem = exerciseCards(path);
    if (!problem.empty()) return problem;
    problem = runViewer(path, inputHash(data, size));
    return problem.empty() ? problem : "viewer run: " + problem;
}

}  // namespace lv::fuzz
