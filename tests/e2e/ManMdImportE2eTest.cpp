// lvtool import on the machine's own documentation: real manual pages and this
// project's Markdown files become card files that lvtool check accepts, and
// their links work in lv: a name(section) reference opens that page, a link
// in README opens the other file.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Tmux.h"

namespace lv::e2e {
namespace {

const std::string kLvtool = LVTOOL_PROGRAM;

std::string run(const std::string& command, int& status) { return shell(command + " 2>&1", &status); }

// The first card whose first link leads into another card file (`wanted`, if
// given) and stands in the window's first rows, where Enter follows it when
// the card opens: its number (from 1) and the link's file, from lvtool dump.
bool firstCardLinkingOut(const std::string& dump, int& card, std::string& file, const std::string& wanted = {}) {
    std::istringstream in(dump);
    std::string line;
    int current = 0;
    while (std::getline(in, line)) {
        if (line.rfind("  card ", 0) == 0) current = std::stoi(line.substr(7));
        const auto arrow = line.find("-> =");
        const auto at = line.find(" line ");
        const bool high = at != std::string::npos && std::stoi(line.substr(at + 6)) < 18;
        if (current > 0 && line.rfind("    link 0 ", 0) == 0 && arrow != std::string::npos && high) {
            file = line.substr(arrow + 4);
            file = file.substr(0, file.find(','));
            card = current;
            if (wanted.empty() || file == wanted) return true;
        }
    }
    return false;
}

std::string titleOf(const std::string& dump) {
    const auto at = dump.find("\ntitle ");
    if (at == std::string::npos) return {};
    const auto open = dump.find('"', at);
    return dump.substr(open + 1, dump.find('"', open + 1) - open - 1);
}

// The card number in the frame's bottom row.
int shownCard(const std::string& screen) {
    std::istringstream in(screen);
    std::string line, last;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(' ') != std::string::npos) last = line;
    }
    const auto at = last.find_first_of("0123456789");
    return at == std::string::npos ? 0 : std::stoi(last.substr(at));
}

// Opens `file` in lv, goes to card `card` and follows its first link, which
// must show a card window titled `title`.
void followFirstLink(const std::string& file, int card, const std::string& title) {
    Tmux t("exec " + std::string(LV_PROGRAM) + " " + quote(file));
    ASSERT_TRUE(t.waitFor("1")) << t.screen();
    for (int i = 1; i < card; ++i) t.keys("KP3");  // the next card
    for (int i = 0; i < 250 && shownCard(t.screen()) != card; ++i) usleep(20000);
    ASSERT_EQ(shownCard(t.screen()), card) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor(title)) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

class ManMdImportE2e : public ::testing::Test {
protected:
    void SetUp() override {
        useTestEnvironment();
        char tmpl[] = "/tmp/lv-import-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { shell("rm -rf " + quote(dir_)); }

    std::string dir_;
};

TEST_F(ManMdImportE2e, RealManualPagesAndAReferenceBetweenThem) {
    int status = 0;
    for (const char* page : {"ls", "dircolors", "tmux", "bash"}) {  // all of section 1
        const std::string out = run(kLvtool + " import man " + page + " --into " + quote(dir_), status);
        if (out.find("is installed") != std::string::npos || out.find("no formatter") != std::string::npos)
            GTEST_SKIP() << out;
        ASSERT_EQ(status, 0) << out;
        const std::string file = dir_ + "/" + page + ".1.lvc";
        const std::string check = run(kLvtool + " check " + quote(file), status);
        EXPECT_EQ(status, 0) << check;
        EXPECT_NE(check.find("no problems"), std::string::npos) << check;
    }
    const std::string check = run(kLvtool + " check " + quote(dir_ + "/dir.lvc"), status);
    EXPECT_EQ(status, 0) << check;

    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    int card = 0;
    std::string file;
    ASSERT_TRUE(firstCardLinkingOut(run(kLvtool + " dump " + quote(dir_ + "/ls.1.lvc"), status), card, file,
                                    "dircolors.1.lvc"));
    followFirstLink(dir_ + "/ls.1.lvc", card, "dircolors(1)");
}

TEST_F(ManMdImportE2e, ThisProjectsMarkdownAndALinkBetweenFiles) {
    int status = 0;
    const std::string src = LV_SOURCE_DIR;
    const std::string out =
        run(kLvtool + " import md " + quote(src + "/README.md") + " " + src + "/docs/*.md -o " + quote(dir_), status);
    ASSERT_EQ(status, 0) << out;
    const std::string cards = shell("ls " + quote(dir_));
    std::istringstream names(cards);
    std::string name;
    int count = 0;
    while (std::getline(names, name)) {
        const std::string check = run(kLvtool + " check " + quote(dir_ + "/" + name), status);
        EXPECT_EQ(status, 0) << check;
        ++count;
    }
    EXPECT_GE(count, 5) << cards;

    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    int card = 0;
    std::string file;
    ASSERT_TRUE(firstCardLinkingOut(run(kLvtool + " dump " + quote(dir_ + "/README.lvc"), status), card, file));
    const std::string target = dir_ + "/" + (file.ends_with(".lvc") ? file : file + ".lvc");
    const std::string title = titleOf(run(kLvtool + " dump " + quote(target), status));
    ASSERT_FALSE(title.empty()) << target;
    followFirstLink(dir_ + "/README.lvc", card, title);
}

}  // namespace
}  // namespace lv::e2e
