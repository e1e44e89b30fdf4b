/*
 * Runs the whole viewer in memory and compares what it leaves on the screen with what was there
 * before. The constructor installs the machine, resets the globals and fills the screen, keeping a
 * copy in found. A test then calls run, which queues the keys and enters lvMain; each key read
 * stores a snapshot in machine.seen. Afterwards the test looks at those snapshots, or compares the
 * present screen with found.
 */
#include "support/shell/ViewerFixture.h"

#include <stdexcept>

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "cardview/Select.h"
#include "codec/Decoder.h"
#include "setup/ConfigBlock.h"
#include "shell/Errors.h"
#include "shell/Main.h"
#include "support/screen/ScreenFixture.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv {

std::string Screen::rowText(int row) const {
    std::string text;
    for (int col = 0; col < cols; ++col) text += static_cast<char>(charAt(col, row));
    return text;
}

Screen::Cell Screen::find(const std::string& text) const {
    for (int row = 0; row < rows(); ++row) {
        // Each row is searched on its own, so text that wraps onto the next row is not found. A
        // cell gives one char, so the index in the string is the column.
        const std::size_t at = rowText(row).find(text);
        if (at != std::string::npos) return {static_cast<int>(at), row};
    }
    return {-1, -1};
}

int Screen::attrOf(const std::string& text) const {
    const Cell at = find(text);
    return at.row < 0 ? -1 : attrAt(at.col, at.row);
}

std::uint16_t RecordingPc::readKey() {
    seen.push_back(screen());
    // The snapshot is already stored, so size() - 1 is the index of the key about to be handed
    // out. A change made here shows first in the next snapshot.
    if (beforeKey) beforeKey(seen.size() - 1);
    return MemoryPc::readKey();
}

Screen RecordingPc::screen() const {
    // The calls made through self need a non-const object, while screen() itself stays callable
    // from const code.
    RecordingPc& self = const_cast<RecordingPc&>(*this);
    return Screen{snapshot(), cursorCol(), cursorRow(), self.screenSize().cols, self.viewArea()};
}

ViewerFixture::ViewerFixture() {
    installPc(machine);
    viewerGlobalsReset();
    prepareScreen();
}

ViewerFixture::~ViewerFixture() { viewerGlobalsReset(); }

void ViewerFixture::prepareScreen(int cursorCol, int cursorRow) {
    machine.fillPattern();
    machine.setCursorPos(static_cast<std::uint8_t>(cursorCol),
                         static_cast<std::uint8_t>(cursorRow));
    // found has to be taken again after each change to the starting screen, or the later
    // comparison would count the test's own setup as a difference.
    found = machine.screen();
}

void ViewerFixture::putScreenText(int col, int row, const std::string& text, std::uint8_t attr) {
    machine.putText(col, row, text, attr);
    found = machine.screen();
}

std::string ViewerFixture::writeCard(const CardFileDraft& fileDraft, const std::string& name) {
    return test::writeCardFile(fileDraft, dir.path(), name);
}

int ViewerFixture::run(const std::vector<std::string>& args,
                       std::initializer_list<std::uint16_t> script) {
    return run(args, std::vector<std::uint16_t>(script));
}

int ViewerFixture::run(const std::vector<std::string>& args,
                       const std::vector<std::uint16_t>& script) {
    for (const std::uint16_t key : script) machine.pushKeys({key});
    std::vector<std::string> words{"lv"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not grow or change from here until
    // lvMain returns.
    for (std::string& w : words) argv.push_back(w.data());
    // A null pointer follows the last argument, as C programs expect of argv; the count passed on
    // leaves it out.
    argv.push_back(nullptr);
    return lvMain(static_cast<int>(words.size()), argv.data());
}

// The reference points into machine.seen, so a later run that records more screens can invalidate
// it.
const Screen& ViewerFixture::atKey(std::size_t i) const {
    if (i >= machine.seen.size()) throw std::out_of_range("no screen recorded for that key");
    return machine.seen[i];
}

int ViewerFixture::changedOutside(int left, int top, int right, int bottom) const {
    const Screen s = now();
    int changed = 0;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            // With the default bounds, right and bottom are -1, so no cell is skipped and all 80 x
            // 25 are compared.
            if (col >= left && col <= right && row >= top && row <= bottom) continue;
            if (s.charAt(col, row) != found.charAt(col, row) ||
                s.attrAt(col, row) != found.attrAt(col, row))
                ++changed;
        }
    return changed;
}

::testing::AssertionResult ViewerFixture::screenRestored() const {
    // Cells are checked before the cursor, so a failure names the cursor only when the whole
    // picture matches.
    const int changed = changedOutside();
    if (changed != 0)
        return ::testing::AssertionFailure() << changed << " cells differ from the screen as found";
    const Screen s = now();
    if (s.cursorCol != found.cursorCol || s.cursorRow != found.cursorRow)
        return ::testing::AssertionFailure()
               << "cursor at " << s.cursorCol << "," << s.cursorRow << ", was " << found.cursorCol
               << "," << found.cursorRow;
    return ::testing::AssertionSuccess();
}

CardDraft plainCard(const std::vector<std::string>& lines, const std::string& title) {
    CardDraft card;
    card.title = title;
    card.text = test::linesText(lines);
    return card;
}

CardFileDraft cardFileOf(const std::string& title, std::vector<CardDraft> cards,
                         std::int16_t textWidth, std::int16_t textHeight) {
    CardFileDraft fileDraft;
    fileDraft.title = title;
    fileDraft.textWidth = textWidth;
    fileDraft.textHeight = textHeight;
    // The cards come in by value and are moved on, so a caller passing a temporary pays for no
    // deep copy.
    fileDraft.cards = std::move(cards);
    return fileDraft;
}

}  // namespace lv
