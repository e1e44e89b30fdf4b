// check names each kind of damage with where it lies; dump and decompile read
// what they can of a damaged file and never crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "ToolTest.h"
#include "base/LinkCommand.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "cardfile/Keyword.h"
#include "support/codec/TestCards.h"
#include "support/pc/MemoryPcFixture.h"
#include "tools/inspect/Check.h"
#include "tools/inspect/Decompile.h"
#include "tools/inspect/Dump.h"
#include "tools/source/Build.h"

namespace lv::tool::test {
namespace {

using namespace format;
using Image = std::vector<std::uint8_t>;

const char* kSource =
    "@title Damage\n"
    "@bar\n"
    "[Start](#start){Alt-S} [Quit](!quit){Alt-Q}\n"
    "@card start\n"
    "@keywords start, alpha\n"
    "Go to [two](#two) or [three](#three).\n"
    "@card two\n"
    "@keywords beta\n"
    "Card two.\n"
    "@card three\n"
    "@keywords gamma\n"
    "Card three, with a longer text to fill more than one block of the chain that holds it: "
    "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
    "fifteen sixteen seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three "
    "twenty-four twenty-five twenty-six twenty-seven twenty-eight twenty-nine thirty.\n"
    "@keywords delta\n"
    "Card three, with a longer text to fill more than one block of the chain that holds it: "
    "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
    "fifteen sixteen seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three "
    "twenty-four twenty-five twenty-six twenty-seven twenty-eight twenty-nine thirty.\n";

// Where the places part of the keyword root lies in the image (one block holds it).
std::size_t placesAt(const Image& im, const CardFileLayout& l) {
    const std::size_t rec = static_cast<std::size_t>(l.keywordRoot) + kFirstBlockHead;
    const std::size_t n = getU16(im.data() + rec + kKwCount);
    return rec + getU16(im.data() + l.keywordRoot + kBlkTotal) - kKwPlacesHead - kKwPlaceWidth * n;
}

class DamagedFile : public MemoryPcFixture {
protected:
    // Dereferencing the result relies on kSource building without errors; an edit to that source
    // must keep it valid.
    DamagedFile() {
        Diagnostics diag("t");
        built = *buildCardFile(kSource, "t", diag);
    }

    // The offsets in here belong to the undamaged image. They hold for a copy too as long as a
    // patch overwrites bytes in place and does not move them.
    const CardFileLayout& layout() const { return built.layout; }

    // Makes the length field agree with the real size, so that a test of deeper damage is not
    // about a wrong length.
    void setLength(Image& im) { putI32(im.data() + kHdrFileLength, static_cast<std::int32_t>(im.size())); }

    // check of the image: its exit status and output.
    std::pair<int, std::string> check(const Image& im) {
        const std::string path = lv::test::writeBytes(im, dir.path(), "d.lvc");
        std::ostringstream out;
        const int status = checkCommand(path, out, out);
        return {status, out.str()};
    }

    // dump and decompile get through the image whatever it holds.
    void readsWithoutCrash(const Image& im) {
        // Exit statuses and output are dropped on purpose: a damaged file may well be refused, and
        // the point here is that both calls return.
        const std::string path = lv::test::writeBytes(im, dir.path(), "d.lvc");
        std::ostringstream out;
        std::ostringstream err;
        dumpCommand(path, 0, out, err);
        decompileCommand(path, dir.file("d.lvs"), err);
    }

    CompiledCardFile built;
    lv::test::TempDir dir;
};

// One way to break the sound image. apply changes the copy it is given and takes its offsets from
// the layout of the image before the damage.
struct Damage {
    const char* name;
    std::function<void(Image&, const CardFileLayout&)> apply;
    const char* expected;  // part of a problem line
};

const Damage kDamages[] = {
    {"length field one short", [](Image& im, const CardFileLayout&) {
         putI32(im.data() + kHdrFileLength, static_cast<std::int32_t>(im.size() - 1));
     }, "file header (offset 4): the length field says"},
    {"version 199", [](Image& im, const CardFileLayout&) { putU16(im.data() + kHdrVersion, 199); },
     "version 199"},
    {"flag bit 0", [](Image& im, const CardFileLayout&) { putU16(im.data() + kHdrFlags, 1); },
     "flags 1"},
    {"file cut inside the card file header", [](Image& im, const CardFileLayout&) {
         im.resize(100);
         putI32(im.data() + kHdrFileLength, 100);
     }, "card file header (offset 32): cut short"},
    {"file shorter than its header", [](Image& im, const CardFileLayout&) { im.resize(20); },
     "shorter than its 32-byte header"},
    {"title without zero", [](Image& im, const CardFileLayout&) {
         for (std::size_t i = 0; i < kTitleSize; ++i) im[kCardHeaderOffset + kChTitle + i] = 'T';
     }, "no zero byte within its 80 bytes"},
    {"tree length above 1020", [](Image& im, const CardFileLayout&) {
         putU16(im.data() + kTreeLengthOffset, 1024);
     }, "above 1020 bytes"},
    {"tree cut by the end of the file", [](Image& im, const CardFileLayout&) {
         im.resize(200);
         putI32(im.data() + kHdrFileLength, 200);
     }, "decoding tree (offset 162): cut short"},
    {"tree node leading outside", [](Image& im, const CardFileLayout&) {
         putU16(im.data() + kTreeOffset, 200);  // a node, not a leaf
     }, "outside its"},
    {"sync byte missing", [](Image& im, const CardFileLayout& l) {
         im[static_cast<std::size_t>(l.cardOffsets[1]) + kBlkSync] = 0;
     }, "cannot be read: Invalid lvc file: Sync byte missing"},
    {"sync byte missing in a later block", [](Image& im, const CardFileLayout& l) {
         const std::int32_t second = getI32(im.data() + l.cardOffsets[2] + kBlkNext);
         im[static_cast<std::size_t>(second) + kBlkSync] = 0x00;
     }, "Sync byte missing"},
    {"block running past the end", [](Image& im, const CardFileLayout& l) {
         im[static_cast<std::size_t>(l.keywordRoot)] = 255;  // the last chain of the file
     }, "Read/write error"},
    {"block too small for its head", [](Image& im, const CardFileLayout& l) {
         im[static_cast<std::size_t>(l.cardOffsets[0])] = 3;
     }, "card 1 (offset 1184): cannot be read: Invalid lvc file: Data mismatch"},
    {"negative chain offset", [](Image& im, const CardFileLayout& l) {
         putI32(im.data() + l.leafOffsets[0] + kFirstBlockHead + 4, -5);
     }, "Seek error"},
    {"chain that links back on itself", [](Image& im, const CardFileLayout& l) {
         const std::int32_t second = getI32(im.data() + l.cardOffsets[2] + kBlkNext);
         putI32(im.data() + second + kBlkNext, second);
     }, "card 3 (offset"},
    {"chain ending before its total", [](Image& im, const CardFileLayout& l) {
         putU16(im.data() + l.cardOffsets[1] + kBlkTotal, 200);
     }, "Data mismatch"},
    {"index page not whole entries", [](Image& im, const CardFileLayout& l) {
         putU16(im.data() + l.indexRoot + kBlkTotal, 3);
     }, "not whole 4-byte entries"},
    {"more cards than the index holds", [](Image& im, const CardFileLayout&) {
         putU16(im.data() + kCardHeaderOffset + kChCardCount, 4);
     }, "card 4: the card index does not hold it"},
    {"no cards", [](Image& im, const CardFileLayout&) {
         putU16(im.data() + kCardHeaderOffset + kChCardCount, 0);
     }, "no cards"},
    {"card header line count wrong", [](Image& im, const CardFileLayout& l) {
         putU16(im.data() + l.cardOffsets[0] + kFirstBlockHead + kCardLines, 40);
     }, "its header says"},
    {"outer size not the text area", [](Image& im, const CardFileLayout&) {
         putU16(im.data() + kCardHeaderOffset + kChOuterWidth, 20);
     }, "outer size 20"},
    {"window larger than the screen", [](Image& im, const CardFileLayout&) {
         putU16(im.data() + kCardHeaderOffset + kChTextWidth, 90);
     }, "does not fit 80 x 25"},
    {"hot key the viewer takes itself", [](Image& im, const CardFileLayout& l) {
         im[static_cast<std::size_t>(l.barOffset) + kFirstBlockHead + 1] = 0x2D;  // Alt-X
     }, "Alt-X is a key of the viewer itself"},
    {"hot keys running past the bar", [](Image& im, const CardFileLayout& l) {
         im[static_cast<std::size_t>(l.barOffset) + kFirstBlockHead] = 200;
     }, "hot keys run past"},
    {"keyword node count above its bytes", [](Image& im, const CardFileLayout& l) {
         putU16(im.data() + l.keywordRoot + kFirstBlockHead + kKwCount, 200);
     }, "200 entries need"},
    {"keyword node without entries", [](Image& im, const CardFileLayout& l) {
         putU16(im.data() + l.keywordRoot + kFirstBlockHead + kKwCount, 0);
     }, "the lookup finds nothing here"},
    {"keyword string outside the node", [](Image& im, const CardFileLayout& l) {
         putU16(im.data() + l.keywordRoot + kFirstBlockHead + kKwEntries + kKwEntString, 900);
     }, "lies outside the node"},
    {"keywords out of order", [](Image& im, const CardFileLayout& l) {
         // The first keyword, "alpha", becomes "zlpha".
         const std::size_t n = getU16(im.data() + l.keywordRoot + kFirstBlockHead);
         im[static_cast<std::size_t>(l.keywordRoot) + kFirstBlockHead + kKwEntries + kKwEntrySize * n] = 'z';
     }, "does not sort after"},
    {"keyword naming a card beyond the file", [](Image& im, const CardFileLayout& l) {
         putU16(im.data() + l.keywordRoot + kFirstBlockHead + kKwEntries + kKwEntCard, 77);
     }, "beyond the file's 3 cards"},
    {"keyword tree linking back to its root", [](Image& im, const CardFileLayout& l) {
         putI32(im.data() + l.keywordRoot + kFirstBlockHead + kKwEntries + kKwEntChild, l.keywordRoot);
     }, "reached a second time"},
    {"keyword places cut short", [](Image& im, const CardFileLayout& l) {
         im[placesAt(im, l) + 1] = 3;  // entries of 3 bytes do not fill the part
     }, "keyword places do not hold one entry"},
    {"keyword landing beyond its card", [](Image& im, const CardFileLayout& l) {
         // delta, the third entry (alpha, beta, delta...), lands on the second of card
         // three's two lines.
         putU16(im.data() + placesAt(im, l) + kKwPlacesHead + kKwPlaceWidth * 2, 40);
     }, "'delta' lands on line 41 of card 3, which has 2"},
    {"card chain inside another card's block", [](Image& im, const CardFileLayout& l) {
         putI32(im.data() + l.leafOffsets[0] + kFirstBlockHead + 4 * 1, l.cardOffsets[2] + 10);
     }, "card 2 (offset"},
    {"card chain in the front part", [](Image& im, const CardFileLayout& l) {
         // An empty record's block in the unread bytes of the front part.
         const std::uint8_t empty[8] = {7, kSyncByte, 0, 0, 0, 0, 0, 0};
         std::copy(empty, empty + 8, im.begin() + 140);
         putI32(im.data() + l.leafOffsets[0] + kFirstBlockHead + 4 * 1, 140);
     }, "front part"},
};

TEST_F(DamagedFile, TheUndamagedFileHasNoProblems) {
    const auto [status, out] = check(layout().image);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("no problems (3 cards, 5 keywords)"), std::string::npos) << out;
}

// The viewer's lookup scans a node as it stands: keywords out of order are a
// warning, and a problem only where the lookup misses one.
TEST_F(DamagedFile, KeywordsOutOfOrderAreAWarningWhileTheLookupFindsThem) {
    Image im = layout().image;
    const std::size_t root = static_cast<std::size_t>(layout().keywordRoot) + kFirstBlockHead;
    const std::size_t n = getU16(im.data() + root + kKwCount);
    const std::size_t strings = root + kKwEntries + kKwEntrySize * n;
    auto entry = [&](std::size_t i) { return im.data() + root + kKwEntries + kKwEntrySize * i; };
    auto word = [&](std::size_t i) {
        return std::string(reinterpret_cast<const char*>(im.data() + strings + getU16(entry(i) + kKwEntString)));
    };
    std::size_t beta = 0;
    while (beta < n && word(beta) != "beta") ++beta;
    ASSERT_LT(beta + 1, n);
    // The keyword after "beta" becomes a second "beta" of the same card: it does
    // not sort after the first, and a lookup of beta still gives that card.
    std::copy_n("beta", 5, im.begin() + static_cast<std::ptrdiff_t>(strings + getU16(entry(beta + 1) + kKwEntString)));
    putU16(entry(beta + 1) + kKwEntCard, getU16(entry(beta) + kKwEntCard));
    const NodePlaces places = keywordNodePlaces(im.data() + root, getU16(im.data() + root - kFirstBlockHead + kBlkTotal),
                                                static_cast<std::int16_t>(n));
    ASSERT_EQ(places.state, NodePlaces::State::ok);
    auto* table = const_cast<std::uint8_t*>(places.table);
    std::copy_n(table + places.width * beta, places.width, table + places.width * (beta + 1));
    const auto [status, out] = check(im);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("warning: entry " + std::to_string(beta + 2) + ": 'beta' does not sort after 'beta'"),
              std::string::npos)
        << out;
}

// Records in blocks far smaller than the writer's are no damage, however many blocks
// their chains take.
TEST_F(DamagedFile, RecordsInSmallBlocksHaveNoProblems) {
    CardFileDraft fileDraft = lv::test::simpleDraft({"first", "second\nlines"});
    fileDraft.cards[1].title.assign(2980, 'T');  // pads the record to 3000 bytes
    const Image image = compileCardFile(fileDraft);
    const Image im = lv::test::withCardInSmallBlocks(image, 1, 16);
    ASSERT_GT((im.size() - image.size()) / 16, 264u);
    const auto [status, out] = check(im);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("no problems (2 cards"), std::string::npos) << out;
}

TEST_F(DamagedFile, CheckNamesEachDamage) {
    for (const auto& d : kDamages) {
        SCOPED_TRACE(d.name);
        // A fresh copy for each entry keeps one damage from adding to the next.
        Image im = layout().image;
        d.apply(im, layout());
        const auto [status, out] = check(im);
        EXPECT_EQ(status, 1);
        EXPECT_NE(out.find(d.expected), std::string::npos) << out;
        readsWithoutCrash(im);
    }
}

TEST_F(DamagedFile, ProblemsBeyondTheViewersTables) {
    // A file the writer can lay out but the viewer cannot take: built from a CardFileDraft,
    // past the source compiler's checks.
    CardFileDraft fileDraft;
    fileDraft.title = "big";
    CardDraft card;
    card.title = "big";
    for (int i = 0; i < 6000; ++i) card.text.push_back(static_cast<std::uint8_t>(32 + i * 37 % 90));
    fileDraft.cards.push_back(card);
    CardDraft links;
    links.title = "links";
    TextBuilder b;
    for (int i = 0; i < 130; ++i) b.link(static_cast<std::int16_t>(i == 0 ? 99 : 0), "x");
    for (int i = 0; i < 300; ++i) b.lineEnd();
    links.text = b.symbols();
    fileDraft.cards.push_back(links);
    const auto [status, out] = check(compileCardFile(fileDraft));
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("card 1 (offset 1184): "), std::string::npos) << out;
    EXPECT_NE(out.find(" bytes; the viewer holds at most 4096"), std::string::npos) << out;
    EXPECT_NE(out.find("card 2"), std::string::npos);
    EXPECT_NE(out.find("130 links"), std::string::npos) << out;
    EXPECT_NE(out.find("300 lines"), std::string::npos) << out;
    EXPECT_NE(out.find("leads to card 100, beyond the file's 2 cards"), std::string::npos) << out;
}

// Keywords and hidden texts are file bytes: dump, check and decompile show them
// as glyphs, so a control byte among them never acts on the terminal.
TEST_F(DamagedFile, ControlBytesOfTheFileNeverReachTheOutputRaw) {
    CardFileDraft fileDraft = lv::test::simpleDraft({"x"});
    fileDraft.cards[0].text = TextBuilder()
                                  .link(0, "here", "\x1b[2J")
                                  .link(cmdOtherFile, "there",
                                        "\x1b]0;title\x07\x1b]52;c;eA==\x07\x1b"
                                        "c\x1b[6n,X")
                                  .symbols();
    fileDraft.keywords.push_back({"\x1b]0;title\x07", 5});
    const std::string path = lv::test::writeBytes(compileCardFile(fileDraft), dir.path(), "c.lvc");
    std::ostringstream checked;
    std::ostringstream dumped;
    std::ostringstream err;
    EXPECT_EQ(checkCommand(path, checked, err), 1);
    dumpCommand(path, 0, dumped, err);
    decompileCommand(path, dir.file("c.lvs"), err);
    for (const std::string& text : {checked.str(), dumped.str(), err.str()}) {
        EXPECT_EQ(text.find_first_of("\x1b\x07"), std::string::npos) << text;
    }
    EXPECT_NE(checked.str().find("names card 6"), std::string::npos) << checked.str();
    EXPECT_NE(dumped.str().find("hidden text \"\u2190[2J\""), std::string::npos) << dumped.str();
    EXPECT_NE(dumped.str().find("=\u2190]0;title\u2022\u2190]52;c;eA==\u2022\u2190" "c\u2190[6n,X"),
              std::string::npos)
        << dumped.str();
}

// check and build keep the viewer's limits by one rule: a file that check passes
// decompiles into a source that builds, and one it does not pass into one that
// does not.
TEST_F(DamagedFile, CheckPassesExactlyWhatBuildAccepts) {
    // Values on both sides of each limit, with zero and negative ones. A text width of 78 plus 2
    // fills the 80 columns and a height of 21 plus 4 the 25 rows; 79 and 22 are one too many.
    const struct {
        std::size_t field;
        std::int16_t value;
    } cases[] = {
        {kChFallbackLink, 0},    {kChFallbackLink, 255}, {kChFallbackLink, 256},
        {kChFallbackLink, 1020}, {kChFallbackLink, -1},  {kChFallbackLink, 32767},
        {kChTextWidth, 78},      {kChTextWidth, 79},     {kChTextWidth, 0},
        {kChTextHeight, 21},     {kChTextHeight, 22},    {kChTextHeight, -3},
    };
    for (const auto& c : cases) {
        Image im = layout().image;
        // A negative value is stored as its 16-bit pattern, -3 as 0xFFFD, and getI16 below reads
        // it back as -3.
        putU16(im.data() + kCardHeaderOffset + c.field, static_cast<std::uint16_t>(c.value));
        // The outer size follows the text area, as a writer would keep it.
        const auto w = getI16(im.data() + kCardHeaderOffset + kChTextWidth);
        const auto h = getI16(im.data() + kCardHeaderOffset + kChTextHeight);
        // With the old outer size left in place, check could reject even a valid width for the
        // mismatch and hide the limit being tested.
        putU16(im.data() + kCardHeaderOffset + kChOuterWidth, static_cast<std::uint16_t>(w + 2));
        putU16(im.data() + kCardHeaderOffset + kChOuterHeight, static_cast<std::uint16_t>(h + 4));
        const auto [status, out] = check(im);
        // Reads the file that check has just written, so it has to come after that call.
        const CardFileScan scan = scanCardFile(dir.file("d.lvc"));
        Diagnostics diag("d.lvs");
        const bool builds = buildCardFile(decompileScan(scan).text, "d", diag).has_value();
        EXPECT_EQ(status == 0, builds) << c.field << " = " << c.value << "\n" << out;
    }
}

TEST_F(DamagedFile, RandomDamageNeverCrashes) {
    std::uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same damage on each run,
    // so a failing round can be repeated.
    const auto next = [&] { return seed = seed * 1664525 + 1013904223; };
    for (int round = 0; round < 300; ++round) {
        Image im = layout().image;
        // The top two bits give 0 to 3, so a round overwrites one to four bytes.
        const int flips = 1 + static_cast<int>(next() >> 30);
        for (int f = 0; f < flips; ++f) {
            // Shifting drops the low bits, which repeat after short periods in a generator of this
            // kind. The new value can equal the old one, so a round may leave the image unchanged.
            im[(next() >> 8) % im.size()] = static_cast<std::uint8_t>(next() >> 24);
        }
        if (round % 3 == 0) setLength(im);  // get past the length check too
        const bool passes = check(im).first == 0;
        readsWithoutCrash(im);
        if (!passes) continue;
        // What check passes, build takes back.
        Diagnostics diag("d.lvs");
        // d.lvc still holds this round's image, since both calls above wrote the same bytes to it.
        const auto source = decompileScan(scanCardFile(dir.file("d.lvc"))).text;
        EXPECT_TRUE(buildCardFile(source, "d", diag).has_value()) << "round " << round;
        if (diag.failed()) diag.print(std::cerr);
    }
}

// A file that links into a damaged one is judged by what the viewer reads of the linked
// file when it follows a link: its headers and its keyword index, whatever else is
// damaged. Each link below says, in its column, what check says of it: '-' nothing,
// 'c' no such card, 'k' no such keyword, 'x' no card file the viewer reads.
TEST_F(DamagedFile, ALinkedFileIsJudgedByItsHeadersAndKeywordIndex) {
    const char* kLinks[] = {"d,N=3", "d,N=4", "d,K=GAMMA", "d,K=nowhere"};
    const struct {
        const char* damage;
        const char* verdicts;
        int cards = 3;
    } kUnusual[] = {
        {"version 199", "xxxx"},
        {"flag bit 0", "xxxx"},
        {"file shorter than its header", "xxxx"},
        {"file cut inside the card file header", "-ckk"},
        {"tree cut by the end of the file", "-ckk"},
        {"block running past the end", "-ckk"},
        {"keyword node count above its bytes", "-ckk"},
        {"keyword node without entries", "-ckk"},
        {"keyword string outside the node", "-ckk"},
        {"more cards than the index holds", "---k", 4},
        {"no cards", "cc-k", 0},
    };
    Diagnostics diag("main");
    const auto linking = buildCardFile(
        "@card m\n[a](=d,N=3) [b](=d,N=4) [c](=d,K=GAMMA) [e](=d,K=nowhere)\n", "main", diag);
    ASSERT_TRUE(linking.has_value());
    const std::string mainPath =
        lv::test::writeBytes(linking->layout.image, dir.path(), "main.lvc");
    const std::string linked = dir.file("d.lvc");
    const auto expected = [&](const char* verdicts, int cards) {
        std::string text;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string number = i == 0 ? "3" : "4";
            const std::string keyword = i == 2 ? "GAMMA" : "nowhere";
            const std::string says =
                verdicts[i] == 'c' ? " has no card " + number + " (it has " +
                                         std::to_string(cards) + "); the viewer shows its first"
                : verdicts[i] == 'k'
                    ? " has no keyword '" + keyword + "'; the viewer shows its first card"
                : verdicts[i] == 'x' ? " is not a card file the viewer reads"
                                     : "";
            if (!says.empty())
                text += mainPath + ": card 1 (offset 1184): warning: link '" + kLinks[i] +
                        "': " + linked + says + "\n";
        }
        return text + mainPath + ": no problems (1 cards, 0 keywords)\n";
    };
    const auto checkLinking = [&](const Image& im) {
        lv::test::writeBytes(im, dir.path(), "d.lvc");
        std::ostringstream out;
        EXPECT_EQ(checkCommand(mainPath, out, out), 0);
        return out.str();
    };
    EXPECT_EQ(checkLinking(layout().image), expected("-c-k", 3));
    for (const auto& d : kDamages) {
        SCOPED_TRACE(d.name);
        const char* verdicts = "-c-k";
        int cards = 3;
        for (const auto& u : kUnusual)
            if (std::string_view(u.damage) == d.name) verdicts = u.verdicts, cards = u.cards;
        Image im = layout().image;
        d.apply(im, layout());
        EXPECT_EQ(checkLinking(im), expected(verdicts, cards));
    }
    // With no cards, any damage read makes it no card file the viewer reads.
    Image im = layout().image;
    putU16(im.data() + kCardHeaderOffset + kChCardCount, 0);
    putI32(im.data() + layout().keywordRoot + kFirstBlockHead + kKwEntries + kKwEntChild,
           layout().keywordRoot);
    EXPECT_EQ(checkLinking(im), expected("xxxx", 0));
    // A card count below 0 counts as none.
    im = layout().image;
    putU16(im.data() + kCardHeaderOffset + kChCardCount, static_cast<std::uint16_t>(-2));
    EXPECT_EQ(checkLinking(im), expected("cc-k", 0));
    // A folder where the linked file belongs is no card file.
    std::filesystem::remove(linked);
    std::filesystem::create_directory(linked);
    std::ostringstream out;
    EXPECT_EQ(checkCommand(mainPath, out, out), 0);
    const std::string said = out.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 5) << said;
    EXPECT_NE(said.find("warning: link 'd,K=GAMMA': no card file " + linked + "\n"),
              std::string::npos)
        << said;
}

// Links by number or to the file alone: the keyword index decides only for a file
// without cards, where damage in it makes the file one the viewer does not read.
TEST_F(DamagedFile, AFileLinkedWithoutKeywordsIsJudgedByItsIndexOnlyWithoutCards) {
    Diagnostics diag("bynumber");
    const auto linking = buildCardFile("@card m\n[a](=d,N=1) [b](=d)\n", "bynumber", diag);
    ASSERT_TRUE(linking.has_value());
    const std::string mainPath =
        lv::test::writeBytes(linking->layout.image, dir.path(), "bynumber.lvc");
    const std::string linked = dir.file("d.lvc");
    const auto noCards = [](Image& im) { putU16(im.data() + kCardHeaderOffset + kChCardCount, 0); };
    const auto loop = [this](Image& im) {
        putI32(im.data() + layout().keywordRoot + kFirstBlockHead + kKwEntries + kKwEntChild,
               layout().keywordRoot);
    };
    // Each link is told the same: the one to the file alone leads to its first card.
    const struct {
        const char* name;
        std::function<void(Image&)> apply;
        std::string says;
    } cases[] = {
        {"undamaged", [](Image&) {}, ""},
        {"keyword tree linking back", loop, ""},
        {"no cards", noCards, " has no card 1 (it has 0); the viewer shows its first"},
        {"no cards, keyword tree linking back", [&](Image& im) { noCards(im), loop(im); },
         " is not a card file the viewer reads"},
        {"version 199", [](Image& im) { putU16(im.data() + kHdrVersion, 199); },
         " is not a card file the viewer reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image im = layout().image;
        c.apply(im);
        lv::test::writeBytes(im, dir.path(), "d.lvc");
        std::string expected;
        for (const char* link : {"d,N=1", "d"})
            if (!c.says.empty())
                expected += mainPath + ": card 1 (offset 1184): warning: link '" + link +
                            "': " + linked + c.says + "\n";
        std::ostringstream out;
        EXPECT_EQ(checkCommand(mainPath, out, out), 0);
        EXPECT_EQ(out.str(), expected + mainPath + ": no problems (1 cards, 0 keywords)\n");
    }
}

// An error, not a finding: on standard error, and nothing on standard output.
TEST_F(DamagedFile, MissingFileIsReportedOnceAsAnError) {
    std::ostringstream out, err;
    EXPECT_EQ(checkCommand(dir.file("none.lvc"), out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "lvtool: " + dir.file("none.lvc") + ": Error opening file (-2)\n");
    EXPECT_EQ(dumpCommand(dir.file("none.lvc"), 0, out, err), 1);
    EXPECT_EQ(decompileCommand(dir.file("none.lvc"), dir.file("none.lvs"), err), 1);
}

}  // namespace
}  // namespace lv::tool::test
