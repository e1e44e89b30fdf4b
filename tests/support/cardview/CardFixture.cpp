/*
 * Drives the real loading and drawing code on the global viewer and reads the result back from the
 * simulated screen. Drafts are compiled, written to a temporary file and loaded from there;
 * loadCard() then picks a card and show() draws it. The cell readers use v.cardWin, so they need a
 * shown card. Constructor and destructor both reset the shared globals, which keeps one test's
 * state out of the next.
 */
#include "support/cardview/CardFixture.h"

#include <gtest/gtest.h>

#include "cardfile/CardWindow.h"
#include "cardfile/RecFile.h"
#include "cardview/CardLoad.h"
#include "cardview/CardShow.h"
#include "cardview/Select.h"
#include "codec/Encoder.h"
#include "screen/Window.h"
#include "setup/ConfigBlock.h"
#include "viewer/FileLoad.h"
#include "viewer/History.h"

namespace lv::test {

namespace {

// The fixture loads only files that load: any report fails the test.
void failOnReport(Status code, const char* detail) {
    ADD_FAILURE() << errorMessage(code) << ": " << detail;
}

}  // namespace

CardFixture::CardFixture() : v(viewer) {
    configReset();
    cardFileReset();
    decoder = Decoder{};
    selectReset();
    winStart();
    viewerReset(v);
    if (viewerAlloc(v, 10) < 0) ADD_FAILURE() << "viewerAlloc failed";
}

CardFixture::~CardFixture() {
    // The file and history are released while v still refers to them, before viewerReset() puts v
    // back to its start values.
    recClose(v.file);
    histDestroy(v.hist);
    viewerReset(v);
    selectReset();
    decoder = Decoder{};
    configReset();
}

void CardFixture::loadFile(const CardFileDraft& fileDraft) {
    // Kept for withCardLines(), which takes the image and card offsets from here. loadImage()
    // alone leaves it unchanged.
    compiled = compileCardFileDetail(fileDraft);
    loadImage(compiled.layout.image);
}

void CardFixture::loadImage(const std::vector<std::uint8_t>& bytes) {
    image = bytes;
    const std::string path = writeBytes(image, dir.path(), "cards.lvc");
    // Lets a test load several images in turn without leaving the previous file open.
    recClose(v.file);
    ASSERT_EQ(cardFileLoad(v, path.c_str(), false, failOnReport), 1);
}

// Returns a changed copy; nothing is loaded until it goes to loadImage(). The count is stored low
// byte first, so 300 becomes 0x2C, 0x01, and -1 becomes 0xFF, 0xFF. A card number out of range
// throws through at().
std::vector<std::uint8_t> CardFixture::withCardLines(std::int16_t card, std::int16_t lines) const {
    std::vector<std::uint8_t> out = compiled.layout.image;
    const std::size_t at = static_cast<std::size_t>(compiled.layout.cardOffsets.at(card)) +
                           format::kFirstBlockHead + format::kCardLines;
    out.at(at) = static_cast<std::uint8_t>(lines);
    out.at(at + 1) = static_cast<std::uint8_t>(static_cast<std::uint16_t>(lines) >> 8);
    return out;
}

Status CardFixture::loadCard(std::uint16_t card) {
    v.pos.card = card;
    return cardLoad(v);
}

Status CardFixture::show() {
    // The last argument is true only while no card window is open, so a second show() passes
    // false.
    return cardShow(v, {winFlags, config.colours}, v.winX, v.winY, cardOuterWidth(v.hdr.textWidth),
                    cardOuterHeight(v.hdr.textHeight, v.barRows), v.cardWinOpen == 0);
}

void CardFixture::open(const CardFileDraft& fileDraft, std::uint16_t card) {
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(card), 0);
    ASSERT_EQ(show(), 0);
}

std::uint8_t CardFixture::ch(int col, int r) const {
    const Rect& in = v.cardWin->inner;
    return machine.charAt(in.left + col, in.top + r);
}

std::uint8_t CardFixture::attr(int col, int r) const {
    const Rect& in = v.cardWin->inner;
    return machine.attrAt(in.left + col, in.top + r);
}

std::string CardFixture::row(int r, int col, int len) const {
    const Rect& in = v.cardWin->inner;
    // A negative len means up to the right edge: width 40 and col 5 give 35 cells.
    if (len < 0) len = in.width - col;
    return machine.rowText(in.top + r, in.left + col, len);
}

int CardFixture::innerWidth() const { return v.cardWin->inner.width; }
int CardFixture::innerHeight() const { return v.cardWin->inner.height; }
std::uint8_t CardFixture::colour(int role) const { return v.cardWin->colours.at(role); }

CardDraft plainCard(const std::vector<std::string>& lines, std::uint8_t defaultLink) {
    CardDraft card;
    card.title = "card";
    card.defaultLink = defaultLink;
    card.text = linesText(lines);
    return card;
}

CardDraft numberedLines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("line " + std::to_string(i));
    return plainCard(lines);
}

const PrefixCode& uniformCode() {
    static const PrefixCode code = [] {
        SymbolCounts counts{};
        // Equal counts above zero give every symbol a code, so tests can encode any of them. The
        // static builds the code once for all callers.
        for (auto& c : counts) c = 1;
        return codeBuild(counts);
    }();
    return code;
}

// The card and bar bytes are stored as given, so they have to be encoded with uniformCode(), whose
// tree goes into the file. The outer size is the text size plus 2 each way for the frame: 40 x 10
// becomes 42 x 12.
CardFileParts rawParts(const std::vector<std::vector<std::uint8_t>>& cards,
                       const std::vector<std::uint8_t>& bar) {
    CardFileParts parts;
    parts.title = "Raw";
    parts.textWidth = 40;
    parts.textHeight = 10;
    parts.outerWidth = 42;
    parts.outerHeight = 12;
    parts.tree = uniformCode().tree;
    parts.cards = cards;
    parts.bar = bar;
    return parts;
}

}  // namespace lv::test
