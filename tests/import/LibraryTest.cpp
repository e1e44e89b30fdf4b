// The help library: where it lies, what was made from what, the directory
// parts and dir.lvc, and card files written only when they pass the check.

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LaidOutText.h"
#include "support/codec/TestCards.h"
#include "support/pc/MemoryPcFixture.h"
#include "tools/common/FileIo.h"
#include "tools/import/common/CardFileOut.h"
#include "tools/import/common/Directory.h"
#include "tools/import/common/FolderListing.h"
#include "tools/import/common/Library.h"
#include "tools/import/common/NameSet.h"
#include "tools/import/common/Parallel.h"
#include "tools/inspect/Scan.h"

namespace lv::import {
namespace {

// Sets an environment variable for one scope and puts the earlier state back in the destructor, so
// one test's settings don't reach the next. The name is kept as a pointer and must outlive the
// object, as a string literal does.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv may overwrite what getenv points to. had_ keeps a
        // variable that was set but empty apart from one that was not set.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        // A null value removes the variable for the scope.
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Checks the order of choice: the option, then an absolute XDG_DATA_HOME, then HOME. With none of
// them the folder is empty and the reason points to --into.
TEST(Library, FolderFromOptionThenXdgDataHomeThenHome) {
    std::string reason;
    {
        // The inner blocks end the life of each EnvVar before the next case sets the same variable
        // again.
        const EnvVar xdg("XDG_DATA_HOME", "/data");
        EXPECT_EQ(libraryDir("/into", reason), "/into");
        EXPECT_EQ(libraryDir("", reason), "/data/lanternview");
    }
    {
        const EnvVar xdg("XDG_DATA_HOME", "relative");  // not absolute: ignored
        const EnvVar home("HOME", "/home/u");
        EXPECT_EQ(libraryDir("", reason), "/home/u/.local/share/lanternview");
    }
    const EnvVar xdg("XDG_DATA_HOME", nullptr);
    const EnvVar home("HOME", nullptr);
    EXPECT_EQ(libraryDir("", reason), "");
    EXPECT_NE(reason.find("--into"), std::string::npos);
}

TEST(Library, StampsSayWhatChangedSinceTheLastRun) {
    const lv::test::TempDir dir;
    std::string reason;
    ASSERT_TRUE(makeDirs(dir.file("lib/deep"), reason)) << reason;
    const std::string source = dir.file("grep.info");
    std::ofstream(source) << "one";
    std::ofstream(dir.file("lib/deep/grep.lvc")) << "card file";
    // A stamp covers the source files and a label for the importer, so a change in either one must
    // give a different stamp.
    const std::string stamp = sourceStamp({source}, "info 1");
    ASSERT_FALSE(stamp.empty());
    EXPECT_TRUE(sourceStamp({dir.file("missing")}, "info 1").empty());
    {
        ImportStamps stamps(dir.file("lib/deep"));
        // The card file is already there, but no stamp is recorded for it yet, so it must not
        // count as unchanged.
        EXPECT_FALSE(stamps.unchanged("grep.lvc", stamp));
        stamps.record("grep.lvc", stamp);
        ASSERT_TRUE(stamps.save(reason)) << reason;
    }
    // A second object for the same folder shows that the stamps were read back from disk, not kept
    // in memory.
    const ImportStamps again(dir.file("lib/deep"));
    EXPECT_TRUE(again.unchanged("grep.lvc", stamp));
    EXPECT_FALSE(again.unchanged("grep.lvc", sourceStamp({source}, "info 2")));  // a new importer
    // The new text is 7 bytes long instead of 3, so the two states differ in more than the file's
    // time.
    std::ofstream(source) << "changed";
    EXPECT_FALSE(again.unchanged("grep.lvc", sourceStamp({source}, "info 1")));
    ::unlink(dir.file("lib/deep/grep.lvc").c_str());
    EXPECT_FALSE(again.unchanged("grep.lvc", stamp));  // the card file is gone
}

// A run tells an unchanged card file by one stat a source: a source rewritten,
// or put in place by a copy of the same size and time (a package upgrade that
// renames its files in), is a change; so is another first source or importer.
TEST(Library, StampsAreCheckedByStatAlone) {
    const lv::test::TempDir dir;
    std::string reason;
    const std::string page = dir.file("a:b c.1"), part = dir.file("part.1");
    std::ofstream(page) << "page";
    std::ofstream(part) << "part";
    const std::string stamp = sourceStamp({page, part}, "man-3 /usr/bin/groff width 78");
    {
        ImportStamps stamps(dir.path());
        stamps.record("a.1.lvc", stamp);
        ASSERT_TRUE(stamps.save(reason)) << reason;
    }
    const ImportStamps again(dir.path());
    EXPECT_TRUE(again.upToDate("a.1.lvc", "man-3 /usr/bin/groff width 78", page));
    EXPECT_FALSE(again.upToDate("a.1.lvc", "man-4 /usr/bin/groff width 78", page));
    EXPECT_FALSE(again.upToDate("a.1.lvc", "man-3 /usr/bin/groff width 78", part));
    EXPECT_FALSE(again.upToDate("b.1.lvc", "man-3 /usr/bin/groff width 78", page));

    struct stat before{};
    ASSERT_EQ(::stat(part.c_str(), &before), 0);
    const std::string copy = dir.file("part.new");
    std::ofstream(copy) << "PART";
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
    ASSERT_EQ(::rename(copy.c_str(), part.c_str()), 0);
    EXPECT_EQ(sourcesNow(stamp), SourcesNow::changed);
    EXPECT_FALSE(again.upToDate("a.1.lvc", "man-3 /usr/bin/groff width 78", page));
}

// Whatever a name holds, its card file has a name of its own that a link can
// give, and the record keeps one entry a line.
TEST(Library, NamesThatCollideOrSplitLinesGetFilesOfTheirOwn) {
    const std::pair<const char*, const char*> names[] = {
        {"coreutils", "coreutils"}, {"File::Temp.3pm", "File::Temp.3pm"}, {"g++.1", "g++.1"},
        {"dir", "%64ir"},           {"dir.1", "dir.1"},                   {"%64ir", "%2564ir"},
        {"a\tb.1", "a%09b.1"},     {"a\nb", "a%0Ab"},                   {"a b,K=c", "a%20b%2CK%3Dc"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    for (const auto& [name, file] : names) EXPECT_EQ(cardFileBase(name), file) << name;

    const lv::test::TempDir dir;
    std::string reason;
    const std::string odd = "a\tb.1.lvc\nc.lvc\\";
    std::ofstream(dir.file(odd)) << "card file";
    // "a b" sorts after "a\tb" as the record writes them ("a\\tb"), before it as they are.
    std::ofstream(dir.file("a b.lvc")) << "card file";
    {
        ImportStamps stamps(dir.path());
        stamps.record(odd, "man-1 /usr/share/man/man1/a\tb.1:3:4\nsplit");
        stamps.record("plain.lvc", "info 1");
        stamps.record("a b.lvc", "info 2");
        ASSERT_TRUE(stamps.save(reason)) << reason;
    }
    std::string text;
    ASSERT_TRUE(tool::fileRead(dir.file(".import-stamps"), text, reason));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    const ImportStamps again(dir.path());
    EXPECT_TRUE(again.unchanged(odd, "man-1 /usr/share/man/man1/a\tb.1:3:4\nsplit"));
    EXPECT_TRUE(again.unchanged("a b.lvc", "info 2"));
}

// A folder of many files is listed once, sorted by name or as a set to ask of; a
// folder that cannot be read lists nothing.
TEST(Library, FolderListingsAreSortedAndSearched) {
    const lv::test::TempDir dir;
    for (const char* name : {"ls.1.gz", "ls.1", "lsblk.8", "a", "zz"})
        std::ofstream(dir.file(name)) << "x";
    ASSERT_EQ(::mkdir(dir.file("man1").c_str(), 0777), 0);
    const FolderListing listing(dir.path());
    std::vector<std::string_view> sorted;
    for (const auto& e : listing.entries()) sorted.push_back(e.name);
    EXPECT_EQ(sorted,
              (std::vector<std::string_view>{"a", "ls.1", "ls.1.gz", "lsblk.8", "man1", "zz"}));
    const FolderNames names(dir.path());
    EXPECT_TRUE(names.contains("ls.1"));
    EXPECT_TRUE(names.contains("man1"));
    EXPECT_FALSE(names.contains("ls"));
    EXPECT_FALSE(names.contains("."));
    EXPECT_FALSE(FolderNames(dir.file("none")).contains("a"));
    std::vector<std::string_view> prefixed;
    for (const auto& e : listing.startingWith("ls.")) prefixed.push_back(e.name);
    EXPECT_EQ(prefixed, (std::vector<std::string_view>{"ls.1", "ls.1.gz"}));
    EXPECT_TRUE(listing.startingWith("m2").empty());
    EXPECT_TRUE(FolderListing(dir.file("zz")).entries().empty());
    EXPECT_TRUE(FolderListing(dir.file("none")).entries().empty());
}

// A set of names finds each where it was given, the first of two alike, and no
// other, however many share a place in its table.
TEST(Library, NameSetsFindEachName) {
    std::vector<std::string> text;
    for (int i = 0; i < 5000; ++i) text.push_back("page" + std::to_string(i) + ".1.lvc");
    std::vector<std::string_view> names(text.begin(), text.end());
    names.push_back(text[7]);
    const NameSet set(names);
    EXPECT_EQ(set.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) ASSERT_EQ(set.find(text[i]), i) << text[i];
    for (const char* absent : {"page5000.1.lvc", "page1.1.lv", "", "page1"})
        EXPECT_FALSE(set.contains(absent)) << absent;
    EXPECT_EQ(NameSet().find("a"), NameSet::npos);
}

TEST(Library, ParallelJobsRunOnceEachWithAProgressLineOnlyOnATerminal) {
    std::vector<int> runs(50, 0);
    std::ostringstream terminal, file;
    {
        Progress onTerminal(terminal, true, "importing", runs.size());
        Progress toFile(file, false, "importing", runs.size());
        runParallel(runs.size(), 4, [&](std::size_t i) {
            ++runs[i];
            onTerminal.done("m" + std::to_string(i));
            toFile.done("m" + std::to_string(i));
        });
        toFile.message("a warning");
        onTerminal.done("\x1b]0;PWNED\x07\x1b[2J");  // a manual's name is outside input
    }
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 50);
    EXPECT_NE(terminal.str().find("\r\x1b[Kimporting 50/50 m"), std::string::npos);
    EXPECT_EQ(terminal.str().substr(terminal.str().size() - 4), "\r\x1b[K");  // cleared at the end
    EXPECT_EQ(file.str(), "a warning\n");
    EXPECT_NE(terminal.str().find("importing 51/50 \\e]0;PWNED\\x07\\e[2J"), std::string::npos);
    EXPECT_EQ(terminal.str().find("\x07"), std::string::npos);
}

// Names starting with a dot are left out, "." and ".." among them. The order is that of readdir,
// and a folder that can't be opened gives an empty list.
std::vector<std::string> filesIn(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    return names;
}

class CardFiles : public MemoryPcFixture {
protected:
    lv::test::TempDir dir;
};

TEST_F(CardFiles, DirectoryKeepsThePartsOfEveryImporter) {
    std::string reason;
    DirPart info{"Info manuals", {{"Basics", {{"Finding files", "find", "", "Operating on files matching criteria."},
                                              {"grep", "grep", "Invoking", "Print lines that match."}}, false}}};
    const std::string longName = "gcloud_alpha_compute_instance-groups_managed_rolling-action_restart(1)";
    const std::string widerThanALine = "gcloud_beta_network-security_security-profiles_threat-prevention_delete-override(1)";
    DirPart man{"Manual pages", {{"Section 1", {{"ls(1)", "ls.1", "", "list directory contents"},
                                                {longName, "long.1", "", "restarts instances in a managed group"},
                                                {widerThanALine, "wide.1", "", "deletes an override"}}, true}}};
    ASSERT_TRUE(saveDirPart(dir.path(), "man", man, reason)) << reason;
    ASSERT_TRUE(saveDirPart(dir.path(), "info", info, reason)) << reason;
    const auto parts = loadDirParts(dir.path());
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].title, "Info manuals");
    EXPECT_EQ(parts[0].sections[0].entries[1].keyword, "Invoking");
    EXPECT_TRUE(parts[1].sections[0].ownCard);

    ImportStats stats;
    ASSERT_TRUE(writeDirectory(dir.path(), stats, reason)) << reason;
    const auto laid = layOut(directoryDocument(parts), CardTexts::kept);
    const auto top = test::seeCard(laid.file.cards[0]);
    ASSERT_EQ(top.links.size(), 3u);
    EXPECT_EQ(top.links[0].hidden, "find");
    EXPECT_EQ(top.links[1].hidden, "grep,K=Invoking");
    EXPECT_EQ(top.links[2].shown, "Section 1");
    EXPECT_EQ(top.links[2].target, 1);
    bool described = false;
    for (const auto& l : top.lines) described |= l == "* grep:                       Print lines that match.";
    EXPECT_TRUE(described);
    const auto section = test::seeCard(laid.file.cards[1]);
    EXPECT_EQ(section.links.at(1).hidden, "ls.1.lvc");  // a name with a dot, after the head's link
    // A label too long for its description beside it has it below, at the column.
    const auto at = std::find(section.lines.begin(), section.lines.end(), "* " + longName + ":");
    ASSERT_NE(at, section.lines.end());
    EXPECT_EQ(*(at + 1), std::string(30, ' ') + "restarts instances in a managed group");
    // One wider than a line is cut into links to its page, on lines of their own.
    const auto wide = std::find(section.lines.begin(), section.lines.end(),
                                "* gcloud_beta_network-security_security-profiles_threat-prevention_delete-");
    ASSERT_NE(wide, section.lines.end());
    EXPECT_EQ(*(wide + 1), "  override(1):" + std::string(16, ' ') + "deletes an override");
    std::size_t toWide = 0;
    for (const auto& l : section.links) toWide += l.hidden == "wide.1.lvc";
    EXPECT_EQ(toWide, 2u);
    for (const auto& l : section.lines) EXPECT_LE(l.size(), 78u) << l;
    EXPECT_EQ(laid.file.keywords[0].word, "dir");
    EXPECT_TRUE(tool::scanCardFile(dir.file("dir.lvc")).problems.empty());
}

TEST_F(CardFiles, OnlyAFileThatPassesTheCheckIsWritten) {
    Document doc;
    doc.nodes.push_back({"Top", {}, {Line{}.text("hello")}});
    auto image = layOut(doc).layout.image;
    std::string reason;
    ASSERT_TRUE(writeCheckedCardFile(dir.file("good.lvc"), image, reason)) << reason;
    image[4] ^= 0x55;  // the header's length field
    EXPECT_FALSE(writeCheckedCardFile(dir.file("bad.lvc"), image, reason));
    EXPECT_NE(reason.find("check"), std::string::npos);
    struct stat st{};
    EXPECT_NE(::stat(dir.file("bad.lvc").c_str(), &st), 0);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"good.lvc"});  // nothing staged left
}

// The copies of runs killed outright go with the next file written into their
// folder; a copy of a run that goes on, and files of other names, stay.
TEST_F(CardFiles, CopiesOfImportsThatNoLongerRunAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    const std::vector<std::string> removed = {"a.lvc.import-" + dead + "-0", "b.lvc.import-" + dead + "-AbC123",
                                              ".import-stamps.import-" + dead + "-x1Y2z3",
                                              ".dir-man.import-" + dead + "-7"};
    const std::vector<std::string> kept = {"c.lvc.import-" + alive + "-0", "notes.import-" + dead + "-0",
                                           "d.lvc.import-x" + dead + "-0", "e.lvc.import-" + dead + "-",
                                           "f.lvc.import-" + dead + "-a.b"};
    for (const auto& n : removed) std::ofstream(dir.file(n)) << "left";
    for (const auto& n : kept) std::ofstream(dir.file(n)) << "left";
    std::string reason;
    ASSERT_TRUE(writeImportFile(dir.file("other"), "text", reason)) << reason;
    for (const auto& n : removed) EXPECT_NE(::access(dir.file(n).c_str(), F_OK), 0) << n;
    for (const auto& n : kept) EXPECT_EQ(::access(dir.file(n).c_str(), F_OK), 0) << n;
}

}  // namespace
}  // namespace lv::import
