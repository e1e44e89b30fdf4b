// What `make install` and `make package` give: the files in their places, and an
// installed lv that opens its own help by name from any folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Tmux.h"

namespace lv::e2e {
namespace {

// Checks the outcome of installing and packaging by running the real tools through the shell and
// comparing what they leave or print. Each fixture test gets a fresh temporary folder, removed
// afterwards, which serves in turn as staging root, as working folder for shell completion, as
// output folder for the package and as a build tree. The staged install and the Debian package are
// held against one shared list of paths, so a newly installed file needs adding there once. The
// manual page test needs no folder and stands outside the fixture.
class InstallE2e : public ::testing::Test {
protected:
    void SetUp() override {
        useTestEnvironment();
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/lv-e2e-install-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { shell("rm -rf " + quote(dir)); }

    std::string dir;
};

// Paths carry no leading slash because each test adds its own root: the temporary folder and "/"
// for the staged install, " ./" for the package listing.
const char* const kInstalled[] = {
    "usr/bin/lv",
    "usr/bin/lvtool",
    "usr/share/man/man1/lv.1",
    "usr/share/man/man1/lvtool.1",
    "usr/share/lanternview/lanternview.lvc",
    "usr/share/lanternview/lvtool.lvc",
    "usr/share/doc/lanternview/examples/lanternview.lvs",
    "usr/share/doc/lanternview/examples/lvtool.lvs",
    "usr/share/bash-completion/completions/lv",
    "usr/share/bash-completion/completions/lvtool",
};

TEST_F(InstallE2e, InstalledLvOpensItsHelpByNameFromAnotherFolder) {
    int status = -1;
    // DESTDIR is put in front of the prefix, so the files land in dir/usr/... while the install
    // itself still works with /usr, and the system's own folders stay untouched.
    const std::string log = shell("DESTDIR=" + quote(dir) + " cmake --install " +
                                  quote(LV_BINARY_DIR) + " --prefix /usr 2>&1", &status);
    ASSERT_EQ(status, 0) << log;
    for (const char* file : kInstalled) EXPECT_EQ(shell("test -f " + quote(dir + "/" + file) + " && echo yes"), "yes\n") << file;

    // The skip comes after the file checks, so those still count on a machine without tmux.
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    // No LVPATH and an empty home: only the installed help folder can hold it.
    Tmux t("cd / && exec " + quote(dir + "/usr/bin/lv") + " lanternview",
           {"HOME=" + dir, "LVPATH=", "XDG_DATA_HOME="});
    ASSERT_TRUE(t.waitFor("Lanternview Help")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(InstallE2e, CompletionOffersLvtoolsCommandsAndCardFiles) {
    const std::string completions = std::string(LV_SOURCE_DIR) + "/completion/";
    shell("touch " + quote(dir + "/one.lvc") + " " + quote(dir + "/two.lvs"));
    // Plays the part of bash's Tab key: sources the script, fills COMP_WORDS and COMP_CWORD, calls
    // the function named after the file ("lvtool.bash" gives _lvtool) and prints COMPREPLY one
    // entry per line. compopt is stubbed because the builtin fails outside a live completion. The
    // words are pasted in unquoted so that bash splits them, and '' stands for an empty word under
    // the cursor.
    auto complete = [&](const std::string& file, const std::string& words, int cword) {
        return shell("cd " + quote(dir) + " && bash -c " +
                     quote("compopt() { :; }; source " + quote(completions + file) +
                           "; COMP_WORDS=(" + words + "); COMP_CWORD=" + std::to_string(cword) +
                           "; _" + file.substr(0, file.find('.')) +
                           "; printf '%s\\n' \"${COMPREPLY[@]}\""));
    };
    // The comparison covers the order of the offers as well as their names.
    EXPECT_EQ(complete("lvtool.bash", "lvtool d", 1), "dump\ndecompile\n");
    EXPECT_EQ(complete("lvtool.bash", "lvtool build ''", 2), "two.lvs\n");
    EXPECT_EQ(complete("lvtool.bash", "lvtool check ''", 2), "one.lvc\n");
    // grep.info-1.gz is a part of a split manual: the expected answer has grep once, and names the
    // manuals with or without .gz alike.
    shell("mkdir " + quote(dir + "/info") + " && touch " + quote(dir + "/info/grep.info.gz") + " " +
          quote(dir + "/info/grep.info-1.gz") + " " + quote(dir + "/info/gzip.info"));
    ::setenv("INFOPATH", (dir + "/info").c_str(), 1);  // the manuals import info offers
    EXPECT_EQ(complete("lvtool.bash", "lvtool import info g", 3), "grep\ngzip\n");
    EXPECT_EQ(complete("lvtool.bash", "lvtool import m", 2), "man\nmd\n");
    ::unsetenv("INFOPATH");
    EXPECT_EQ(complete("lv.bash", "lv -n", 1), "-ns\n-n\n-nm\n");
    EXPECT_EQ(complete("lv.bash", "lv o", 1), "one.lvc\n");
}

TEST_F(InstallE2e, DebianPackageHoldsTheInstalledFiles) {
    int status = -1;
    const std::string log = shell("cpack -G DEB --config " + quote(std::string(LV_BINARY_DIR) + "/CPackConfig.cmake") +
                                  " -B " + quote(dir) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << log;
    // The version in the file name isn't known here, hence the glob. The output ends in a newline,
    // which is cut off below before the path is quoted.
    const std::string deb = shell("ls " + quote(dir) + "/lanternview_*.deb | head -1");
    ASSERT_FALSE(deb.empty()) << log;
    const std::string package = quote(deb.substr(0, deb.size() - 1));
    const std::string contents = shell("dpkg-deb -c " + package);
    // The leading space and trailing newline pin the whole path, so "usr/bin/lv" can't be
    // satisfied by the entry for "usr/bin/lvtool".
    for (const char* file : kInstalled)
        EXPECT_NE(contents.find(std::string(" ./") + file + "\n"), std::string::npos) << file << "\n" << contents;
    EXPECT_EQ(shell("dpkg-deb -f " + package + " Package"), "lanternview\n");
    EXPECT_NE(shell("dpkg-deb -f " + package + " Maintainer").find('@'), std::string::npos);
    EXPECT_NE(shell("dpkg-deb -f " + package + " Depends").find("libc6"), std::string::npos);
    // The greedy sed leaves just the last word of the --version line, which must equal the
    // package's version.
    EXPECT_EQ(shell("dpkg-deb -f " + package + " Version"),
              shell(std::string(LV_PROGRAM) + " --version | sed 's/.* //'"));
}

// `make run` configures with a compiler and CMake alone; `make test` insists on its packages.
TEST_F(InstallE2e, ConfiguresWithoutTheTestPackagesUnlessTestsAreRequired) {
    // The DISABLE_FIND_PACKAGE switches make CMake act as if the packages were absent, so the
    // result is the same on machines that have them.
    const std::string configure = "cmake -S " + quote(LV_SOURCE_DIR) + " -B " + quote(dir) +
                                  " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
                                  " -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DLV_FUZZ=OFF";
    int status = -1;
    const std::string log = shell(configure + " 2>&1", &status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("tests skipped: GoogleTest not found"), std::string::npos) << log;
    EXPECT_NE(log.find("benchmarks skipped: Google Benchmark not found"), std::string::npos) << log;
    // Same build folder and same switches as before, so the added option is what turns success
    // into failure.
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
        // The order of the redirections matters: stderr goes to the captured output first, then
        // the formatted page is discarded, leaving warnings alone. The fixed width keeps them
        // independent of the terminal.
        const std::string warnings = shell("MANWIDTH=80 man --warnings -l " + path + " 2>&1 >/dev/null", &status);
        EXPECT_EQ(status, 0) << page;
        EXPECT_EQ(warnings, "") << page;
    }
}

}  // namespace
}  // namespace lv::e2e
