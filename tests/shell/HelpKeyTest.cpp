/*
 * Runs the viewer on a small card file with scripted keys and checks what F1 shows: the bundled
 * help, a box when it is not found, or a card of the file itself when its bar claims the key.
 * atKey(n) is the screen as it stood when key n, counted from 0, was read, so it shows the effect
 * of the keys before it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "screen/Keyboard.h"
#include "setup/ConfigBlock.h"
#include "support/pc/ScopedEnv.h"
#include "support/shell/ViewerFixture.h"

namespace lv {
namespace {

// F1 looks along LVPATH, then the user's help library; both point into folders of
// the test, so no help installed on the machine is found.
class HelpKeyTest : public ViewerFixture {
protected:
    HelpKeyTest()
        : lvPath("LVPATH", help.path()), xdg("XDG_DATA_HOME", help.path()), home("HOME", help.path()) {
        config.start.flags = 0;
    }

    std::string readerFile(CardFileDraft fileDraft) { return writeCard(fileDraft, "reader.lvc"); }
    // The folder stays empty unless a test calls this, and that is how the missing-help case
    // arises.
    void installHelp() {
        test::writeCardFile(cardFileOf("Viewer Help", {plainCard({"the help card"})}), help.path(),
                            "lanternview.lvc");
    }

    // Must stay above the three variables, whose initializers use its path.
    test::TempDir help;
    test::ScopedEnv lvPath;
    test::ScopedEnv xdg;
    test::ScopedEnv home;
};

TEST_F(HelpKeyTest, F1OpensTheBundledHelpFoundAlongTheSearchPathAndPComesBack) {
    installHelp();
    const std::string path = readerFile(cardFileOf("Reader", {plainCard({"reading card"})}));
    EXPECT_EQ(run({path}, {kKeyF1, keys::p, kKeyEsc}), 0);
    EXPECT_TRUE(atKey(1).shows("the help card"));
    EXPECT_TRUE(atKey(1).shows("Viewer Help"));
    EXPECT_TRUE(atKey(2).shows("reading card"));
    EXPECT_TRUE(screenRestored());
}

TEST_F(HelpKeyTest, WithoutTheHelpABoxSaysSoAndTheCardStays) {
    const std::string path = readerFile(cardFileOf("Reader", {plainCard({"reading card"})}));
    EXPECT_EQ(run({path}, {kKeyF1, kKeyEnter, kKeyEsc}), 0);
    EXPECT_TRUE(atKey(1).shows("Help file not found"));
    EXPECT_TRUE(atKey(1).shows("lanternview.lvc"));
    // Every cell is compared, so the box must leave nothing behind once Enter has closed it.
    EXPECT_EQ(atKey(2).cells, atKey(0).cells);
}

TEST_F(HelpKeyTest, ABarThatTakesF1AsAHotKeyKeepsIt) {
    installHelp();
    CardFileDraft fileDraft =
        cardFileOf("Reader", {plainCard({"reading card"}), plainCard({"own help"})});
    fileDraft.hasBar = true;
    fileDraft.hotKeys = {0x3B};  // F1
    // The link leads to card 1, "own help". The bundled help is installed too, so the test shows
    // which of them wins.
    fileDraft.barText = TextBuilder().link(1, "Help").symbols();
    fileDraft.textHeight = 8;
    EXPECT_EQ(run({readerFile(fileDraft)}, {kKeyF1, kKeyEsc}), 0);
    EXPECT_TRUE(atKey(1).shows("own help"));
}

}  // namespace
}  // namespace lv
