// What `make install` gives: the files in their places, and an installed lv that
// opens its own help by name from any folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "Tmux.h"

namespace lv::e2e {
namespace {

// Installs the build into a throwaway folder and checks what a user would get there: the files,
// the stripped programs, help that opens by name, and the shell completions. Two tests need no
// install: one starts the lv of the build folder, the other configures the source tree anew with
// packages hidden. The fixture makes a fresh folder per test, which serves in turn as DESTDIR, as
// HOME, as a small help library or as a build tree. The man page test at the end stands outside
// the fixture, as it only reads the sources.
class InstallE2e : public ::testing::Test {
protected:
    void SetUp() override {
        useTestEnvironment();
        char tmpl[] = "/tmp/lv-e2e-install-XXXXXX";
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a string literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { shell("rm -rf " + quote(dir)); }

    std::string dir;
};

// Relative to DESTDIR; the leading usr comes from the --prefix /usr of the install. A file
// installed but not listed here goes unnoticed.
const char* const kInstalled[] = {
    "usr/bin/lv",
    "usr/bin/lvtool",
    "usr/share/man/man1/lv.1.gz",
    "usr/share/man/man1/lvtool.1.gz",
    "usr/share/lanternview/lanternview.lvc",
    "usr/share/lanternview/lvtool.lvc",
    "usr/share/doc/lanternview/examples/lanternview.lvs",
    "usr/share/doc/lanternview/examples/lvtool.lvs",
    "usr/share/doc/lanternview/README.md",
    "usr/share/doc/lanternview/copyright",
    "usr/share/doc/lanternview/changelog.gz",
    "usr/share/bash-completion/completions/lv",
    "usr/share/bash-completion/completions/lvtool",
    "usr/share/zsh/vendor-completions/_lv",
    "usr/share/fish/vendor_completions.d/lv.fish",
    "usr/share/fish/vendor_completions.d/lvtool.fish",
};

// Every file below share/doc that a man page or the README names, as the user reads it there.
std::vector<std::string> documentsNamedIn(const std::string& text) {
    // Lower-case letters and hyphens only: docs/some-page.md matches, while a name with a digit or
    // a capital is passed over.
    static const std::regex document("docs/[a-z-]+\\.md");
    std::vector<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), document), end; it != end; ++it) names.push_back(it->str());
    // Without this, a text that could not be read or names no document would let the caller's loop
    // pass with nothing checked.
    EXPECT_FALSE(names.empty());
    return names;
}

TEST_F(InstallE2e, InstalledLvOpensItsHelpByNameFromAnotherFolder) {
    int status = -1;
    // As make install runs it.
    const std::string log = shell("DESTDIR=" + quote(dir) + " cmake --install " +
                                  quote(LV_BINARY_DIR) + " --prefix /usr --strip 2>&1", &status);
    ASSERT_EQ(status, 0) << log;
    // The shell prints yes only if the test succeeds, so a missing file shows up as an empty
    // string.
    for (const char* file : kInstalled) EXPECT_EQ(shell("test -f " + quote(dir + "/" + file) + " && echo yes"), "yes\n") << file;
    for (const char* program : {"lv", "lvtool"}) {
        const std::string type = shell("file -b " + quote(dir + "/usr/bin/" + program));
        // The comma matters: file says ", not stripped" for a program with symbols, which also
        // contains the word "stripped".
        EXPECT_NE(type.find(", stripped"), std::string::npos) << program << ": " << type;
    }
    const std::string source = LV_SOURCE_DIR;
    for (const char* named : {"/docs/lv.1", "/docs/lvtool.1", "/README.md"}) {
        for (const auto& doc : documentsNamedIn(shell("cat " + quote(source + named)))) {
            EXPECT_EQ(shell("test -f " + quote(dir + "/usr/share/doc/lanternview/" + doc) + " && echo yes"), "yes\n")
                << named << " names " << doc;
        }
    }

    // Asked for only here, so that the checks of the installed files run on a machine without tmux
    // too.
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    // No LVPATH and an empty home: only the installed help folder can hold it.
    Tmux t("cd / && exec " + quote(dir + "/usr/bin/lv") + " lanternview",
           {"HOME=" + dir, "LVPATH=", "XDG_DATA_HOME="});
    ASSERT_TRUE(t.waitFor("Lanternview Help")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

// make run starts the lv of the build folder, which was never installed.
TEST_F(InstallE2e, TheBuiltLvOpensTheHelpBuiltBesideIt) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    // HOME is the fixture's folder, still empty here, and the current folder is /, so neither can
    // supply the help.
    Tmux t("cd / && exec " + quote(LV_PROGRAM) + " lanternview", {"HOME=" + dir, "LVPATH=", "XDG_DATA_HOME="});
    ASSERT_TRUE(t.waitFor("Lanternview Help")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(InstallE2e, CompletionOffersLvtoolsCommandsAndCardFiles) {
    const std::string completions = std::string(LV_SOURCE_DIR) + "/completion/";
    const std::string here = dir + "/here";  // the current folder
    // One file of each kind, so that build and check below each have a single right answer.
    shell("mkdir " + quote(here) + " && touch " + quote(here + "/one.lvc") + " " + quote(here + "/two.lvs"));
    // Only the folder lib is searched by name: no home, no other help along the way.
    const std::string programs = std::string(LVTOOL_PROGRAM).substr(0, std::string(LVTOOL_PROGRAM).rfind('/'));
    // $PATH stays outside the quotes for the shell to expand; the build's programs come first, so
    // the completions find this lvtool.
    const std::string environment = "HOME=" + quote(dir) + " XDG_DATA_HOME= LVPATH=" + quote(dir + "/lib") +
                                    " PATH=" + quote(programs) + ":$PATH ";
    // Empty files do where only names are completed; help.lvc is a real card file because its
    // keywords are read.
    shell("mkdir " + quote(dir + "/lib") + " && cd " + quote(dir + "/lib") +
          " && touch alpha.lvc alpine.1.lvc beta.lvc && cp " + quote(std::string(LV_BINARY_DIR) + "/examples/lanternview.lvc") +
          " help.lvc");
    // Plays bash's part: it sets the words and the cursor's index (the command is word 0), calls
    // the function named after the file, _lv for lv.bash, and prints the candidates one a line in
    // their order. compopt is stubbed because bash refuses it outside a running completion.
    auto complete = [&](const std::string& file, const std::string& words, int cword) {
        return shell("cd " + quote(here) + " && " + environment + "bash -c " +
                     quote("compopt() { :; }; source " + quote(completions + file) +
                           "; COMP_WORDS=(" + words + "); COMP_CWORD=" + std::to_string(cword) +
                           "; _" + file.substr(0, file.find('.')) +
                           "; printf '%s\\n' \"${COMPREPLY[@]}\""));
    };
    EXPECT_EQ(complete("lvtool.bash", "lvtool d", 1), "dump\ndecompile\n");
    EXPECT_EQ(complete("lvtool.bash", "lvtool build ''", 2), "two.lvs\n");
    EXPECT_EQ(complete("lvtool.bash", "lvtool check ''", 2), "one.lvc\n");
    // Three files but two manuals: grep.info-1.gz is a part of a split manual and must not be
    // offered by itself.
    shell("mkdir " + quote(dir + "/info") + " && touch " + quote(dir + "/info/grep.info.gz") + " " +
          quote(dir + "/info/grep.info-1.gz") + " " + quote(dir + "/info/gzip.info"));
    ::setenv("INFOPATH", (dir + "/info").c_str(), 1);  // the manuals import info offers
    EXPECT_EQ(complete("lvtool.bash", "lvtool import info g", 3), "grep\ngzip\n");
    EXPECT_EQ(complete("lvtool.bash", "lvtool import m", 2), "man\nmd\n");
    ::unsetenv("INFOPATH");
    EXPECT_EQ(complete("lv.bash", "lv -n", 1), "-ns\n-n\n-nm\n");
    EXPECT_EQ(complete("lv.bash", "lv o", 1), "one.lvc\n");
    EXPECT_EQ(complete("lv.bash", "lv al", 1), "alpha\nalpine.1\n");  // by name, as lv opens them
    EXPECT_EQ(complete("lv.bash", "lv help -c pag", 3), "paging\n");  // the file's keywords
    EXPECT_EQ(complete("lv.bash", "lv -c pag help", 2), "paging\n");
    // The 2 belongs to -n and must not be taken for the file, which here follows the word being
    // completed.
    EXPECT_EQ(complete("lv.bash", "lv -n 2 -c pag help.lvc", 4), "paging\n");
    // printf with no candidates still prints its newline, so this means nothing was offered.
    EXPECT_EQ(complete("lv.bash", "lv -c pag", 2), "\n");  // no file yet
    // A completion function runs in the user's own shell, so a changed folder or a nullglob left
    // on would outlast the key press. shopt -p prints the setting as a command, -u meaning off.
    EXPECT_EQ(shell("cd " + quote(here) + " && " + environment + "bash -c " +
                    quote("compopt() { :; }; source " + quote(completions + "lv.bash") +
                          "; COMP_WORDS=(lv a); COMP_CWORD=1; _lv; shopt -p nullglob; echo $PWD")),
              "shopt -u nullglob\n" + here + "\n")
        << "the shell's globbing and folder are as they were";

    // zsh -n parses without running, so this covers syntax only.
    if (!shell("command -v zsh").empty()) {
        int status = -1;
        const std::string said = shell("zsh -n " + quote(completions + "lv.zsh") + " 2>&1", &status);
        EXPECT_EQ(status, 0) << said;
    }
    // The skip ends the test, so whatever does not need fish has to stand above it.
    if (shell("command -v fish").empty()) GTEST_SKIP() << "fish is not installed";
    // complete -C prints the candidates for a command line, each with a tab and its description if
    // it has one.
    auto fish = [&](const std::string& file, const std::string& line) {
        return shell("cd " + quote(here) + " && " + environment + "fish -c " +
                     quote("source " + quote(completions + file) + "; complete -C" + quote(line)));
    };
    EXPECT_EQ(fish("lv.fish", "lv al"), "alpha\tCard file\nalpine.1\tCard file\n");
    EXPECT_EQ(fish("lv.fish", "lv help -c pag"), "paging\tOpen at the card of a keyword\n");
    EXPECT_EQ(fish("lvtool.fish", "lvtool import m"), "man\tManual pages\nmd\tMarkdown files\n");
    EXPECT_NE(fish("lvtool.fish", "lvtool import info --").find("--into"), std::string::npos);
}

// `make run` configures with a compiler and CMake alone; `make test` insists on its packages.
TEST_F(InstallE2e, ConfiguresWithoutTheTestPackagesUnlessTestsAreRequired) {
    // The fixture's folder is the build tree, which leaves the real one alone. The DISABLE
    // switches make find_package miss the packages even where they are installed.
    const std::string configure = "cmake -S " + quote(LV_SOURCE_DIR) + " -B " + quote(dir) +
                                  " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
                                  " -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DLV_FUZZ=OFF";
    int status = -1;
    const std::string log = shell(configure + " 2>&1", &status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("tests skipped: GoogleTest not found"), std::string::npos) << log;
    EXPECT_NE(log.find("benchmarks skipped: Google Benchmark not found"), std::string::npos) << log;
    // Configures the same tree again, now with tests required: the missing package has to turn
    // from a notice into a failure.
    shell(configure + " -DLV_REQUIRE_TESTS=ON >/dev/null 2>&1", &status);
    EXPECT_NE(status, 0);
}

TEST(ManPages, ReadCleanlyWithManAndMandoc) {
    for (const char* page : {"lv.1", "lvtool.1"}) {
        const std::string path = quote(std::string(LV_SOURCE_DIR) + "/docs/" + page);
        int status = -1;
        const std::string lint = shell("mandoc -Tlint " + path + " 2>&1", &status);
        EXPECT_EQ(status, 0) << page << "\n" << lint;
        EXPECT_EQ(lint, "") << page;
        // The order of the redirections counts: stderr goes to the pipe first, then stdout is
        // dropped, so only warnings are captured. The other way round both would vanish and the
        // check below could not fail. The fixed width keeps the result independent of the
        // terminal.
        const std::string warnings = shell("MANWIDTH=80 man --warnings -l " + path + " 2>&1 >/dev/null", &status);
        EXPECT_EQ(status, 0) << page;
        EXPECT_EQ(warnings, "") << page;
    }
}

}  // namespace
}  // namespace lv::e2e
