// build, decompile, build again: the same bytes, for every source of the
// project; and what decompile says when a file cannot be written as a source.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ToolTest.h"
#include "base/LinkCommand.h"
#include "support/cardview/CardFixture.h"
#include "support/codec/TestCards.h"
#include "support/pc/MemoryPcFixture.h"
#include "tools/inspect/Decompile.h"
#include "tools/source/Build.h"

namespace lv::tool::test {
namespace {

namespace fs = std::filesystem;

// Sources written here because they hold what only an odd file needs.
const char* const kTrickySources[] = {
    // Blanks and at signs where a source line would lose them, escapes of all kinds.
    "@title \\ leading and trailing blank\\ \n"
    "@bar\n"
    "@@[x](!quit){0x86}\\{not a hot key}  \\ \n"
    "@card card-2 a title that is no name\n"
    "@keywords with\\, comma, \\ blank, x\\\\y\n"
    "@@ line, \\\\ backslash, \\[ \\] brackets, \\xFF nbsp, \\x00 zero, tab\\\tcode 9\n"
    "   \\ \n"
    "[link](= odd\\) text ,K=two words)\\{\n"
    "@card dup\n"
    "@card b dup\n"
    "@card c dup\n"
    "[x](#card-2) [y](#b) [z](#c) [w](#dup) [v](!-5) [u](!-12)\n",
    // An empty button bar, a card without text, fallback and default links.
    "@fallback 7\n@bar\n\n@card only\n@default 3\n",
    // Keywords that land on lines of their cards, blank ones and the last included.
    "@card a\n@keywords top\nfirst\n@keywords second, Also\nsecond\n\n@keywords after blank\n"
    "fourth\n@card b\n@keywords b\n\n@keywords last\nb2\n",
    // Control bytes in a link's hidden text, as a hostile or damaged file holds them.
    "@card a\n[x](=\\x1B]0;X\\x07\\x7F\\x00,K=\\x01\\x03\\x0A\\x1f)\n",
    // The default size: the widest and longest card.
    "@card a\nshort\n@card b\na much longer line than the other\nand a second line\n",
    // The fill mark of a window that may grow to a larger screen.
    "@fill\n@size 40 x 5\n@card a\nfills the screen\n",
};

class RoundTrip : public MemoryPcFixture {
protected:
    // Builds source, decompiles it and builds that: both images the same.
    void roundTrip(const std::string& source, const std::string& label) {
        SCOPED_TRACE(label);
        const std::vector<std::uint8_t> first = buildOk(source, "title");
        if (first.empty()) return;
        const std::string file = lv::test::writeBytes(first, dir.path(), "first.lvc");
        std::ostringstream err;
        EXPECT_EQ(decompileCommand(file, dir.file("first.lvs"), err), 0) << err.str();
        const std::string decompiled = readText(dir.file("first.lvs"));
        EXPECT_EQ(buildOk(decompiled, "first"), first) << decompiled;
    }

    lv::test::TempDir dir;
};

std::vector<std::string> projectSources() {
    std::vector<std::string> found;
    for (const char* folder : {"examples", "tests/tools/sources"}) {
        const fs::path p = projectFile(folder);
        if (!fs::exists(p)) continue;
        for (const auto& e : fs::recursive_directory_iterator(p)) {
            if (e.path().extension() == ".lvs") found.push_back(e.path());
        }
    }
    return found;
}

TEST_F(RoundTrip, EverySourceOfTheProject) {
    const auto sources = projectSources();
    EXPECT_GE(sources.size(), 3u);  // the help, its second file, the test source
    for (const auto& path : sources) roundTrip(readText(path), path);
}

TEST_F(RoundTrip, TrickySources) {
    for (const char* source : kTrickySources) roundTrip(source, source);
}

TEST_F(RoundTrip, FourThousandCards) {
    std::string source = "@bar\n[first](!first){F1}\n";
    for (int i = 0; i < 4096; ++i) {
        const std::string n = std::to_string(i);
        source += "@card c" + n + " Card " + n + "\n@keywords word" + n + "\nText [next](#c" +
                  std::to_string((i + 1) % 4096) + ").\n";
    }
    roundTrip(source, "4096 cards");
}

TEST_F(RoundTrip, NamesComeFromUniqueTitles) {
    const std::vector<std::uint8_t> image = buildOk(
        "@card intro\n@card x Same\n@card y Same\n@card z card-4\n@card w Two words\n"
        "[a](#x)[b](#y)[c](#z)[d](#w)");
    const std::string file = lv::test::writeBytes(image, dir.path(), "n.lvc");
    const auto names = inventCardNames(scanCardFile(file));
    EXPECT_EQ(names, (std::vector<std::string>{"intro", "card-2", "card-3", "card-4", "card-5"}));
}

// Files the writer can lay out that no source gives: decompile still writes the
// closest source, says why it differs, and exits 1.
class DecompileLimits : public MemoryPcFixture {
protected:
    std::pair<int, std::string> decompile(const std::vector<std::uint8_t>& image) {
        const std::string file = lv::test::writeBytes(image, dir.path(), "odd.lvc");
        std::ostringstream err;
        const int status = decompileCommand(file, dir.file("odd.lvs"), err);
        EXPECT_TRUE(fs::exists(dir.file("odd.lvs")));
        return {status, err.str()};
    }

    lv::test::TempDir dir;
};

TEST_F(DecompileLimits, MarkupNoSourceCanSay) {
    CardFileDraft fileDraft = lv::test::simpleDraft({"a\n"}, "odd");
    TextBuilder b;
    b.link(0, "x", "hidden");
    fileDraft.cards.push_back(CardDraft{"c", 0, b.symbols()});
    const auto [status, err] = decompile(compileCardFile(fileDraft));
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("card 1 ends with a line end"), std::string::npos) << err;
    EXPECT_NE(err.find("carries hidden text 'hidden'"), std::string::npos) << err;
    EXPECT_NE(err.find("does not build back to the same bytes"), std::string::npos) << err;
}

TEST_F(DecompileLimits, APrefixCodeOfAnotherWriter) {
    // Every symbol coded in 8 bits: not the code lvtool builds from the counts.
    const auto parts = lv::test::rawParts({{0, 0, 1, 0, 1, 0, 'c', 0, 'h', 'i'}});
    const auto [status, err] = decompile(cardFileWrite(parts).image);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("the decoding tree differs"), std::string::npos) << err;
}

TEST_F(DecompileLimits, HotKeysNoSourceGives) {
    CardFileDraft fileDraft = lv::test::simpleDraft({"a"}, "odd");
    fileDraft.hasBar = true;
    fileDraft.barText = TextBuilder{}.link(cmdQuit, "q").link(cmdHistoryBack, "b").symbols();
    fileDraft.hotKeys = {0x2D};  // Alt-X, and none for the second link
    const auto [status, err] = decompile(compileCardFile(fileDraft));
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("1 hot keys for 2 links"), std::string::npos) << err;
    EXPECT_NE(err.find("Alt-X is a key of the viewer itself"), std::string::npos) << err;
}

}  // namespace
}  // namespace lv::tool::test
