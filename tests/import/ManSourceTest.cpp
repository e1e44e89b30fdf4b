// Finding installed pages, reading their sources (.so stubs, gzip) and
// formatting them with the machine's formatters.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ManTree.h"
#include "tools/import/man/internal/ManFormatter.h"
#include "tools/import/man/internal/ManPages.h"
#include "tools/import/man/internal/ManSource.h"

namespace lv::import::man {
namespace {

namespace fs = std::filesystem;

namespace fs = std::filesystem;
// Each test of a tree has one of its own.
class ManTreeTest : public ::testing::Test {
protected:
    void write(const std::string& relative, const std::string& text) { tree_.write(relative, text); }
    void writeGzip(const std::string& relative, const std::string& text) { tree_.writeGzip(relative, text); }

    test::ManTree tree_;
    // Bound to tree_, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const std::string& root_ = tree_.root();
};

TEST(ManPageName, SplitsNameAndSection) {
    const struct {
        const char* word;
        const char* name;
        const char* section;
    } cases[] = {
        {"ls", "ls", ""},           {"ls(1)", "ls", "1"},       {"ls.1", "ls", "1"},
        {"open(3p)", "open", "3p"}, {"systemd.unit", "systemd.unit", ""},
        {"systemd.unit.5", "systemd.unit", "5"}, {"x(y)", "x(y)", ""},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so a result left from the case before cannot pass for this
        // one.
        std::string name, section;
        splitPageName(c.word, name, section);
        EXPECT_EQ(name, c.name) << c.word;
        EXPECT_EQ(section, c.section) << c.word;
    }
}

// A null value gives the two default places. In "/a::/usr/share/man" the empty element expands to
// both defaults, and the last element, by then already listed, is not added again: three folders
// come out, not four.
TEST(ManPath, FromTheEnvironment) {
    EXPECT_EQ(manPath(nullptr), (std::vector<std::string>{"/usr/local/share/man", "/usr/share/man"}));
    EXPECT_EQ(manPath("/a:/b"), (std::vector<std::string>{"/a", "/b"}));
    // An empty element stands for the default places.
    EXPECT_EQ(manPath("/a::/usr/share/man"),
              (std::vector<std::string>{"/a", "/usr/local/share/man", "/usr/share/man"}));
    // A relative element is made absolute from the folder the test runs in.
    EXPECT_EQ(manPath("man:/b"),
              (std::vector<std::string>{fs::current_path().string() + "/man", "/b"}));
}

// A page is found by name as man finds it; a listing of the sections of a run
// holds the same pages.
TEST_F(ManTreeTest, PagesAreFoundAsAReaderWould) {
    write("man1/ls.1", "x");
    write("man1/openssl.1ssl", "x");
    write("man3/printf.3", "x");
    write("man1/printf.1.gz", "x");
    write("man3/open.3p", "x");
    write("man3/open.3p.gz", "x");      // the plain file first, as a sorted listing has it
    write("man1/notapage", "x");
    write("man8/broken.8/file", "x");   // a folder named like a page
    write("man8/odd.1", "x");           // a file whose section is not its folder's: no page
    write("man3p/perl.3", "x");         // a page in the folder of the section asked for
    write("man0p/stdio.h.0p", "x");     // a section the order leaves out
    ASSERT_EQ(::symlink("nowhere", (root_ + "/man1/dangling.1").c_str()), 0);
    // The second tree lies inside the first one's root, in a folder that is not named like a
    // section, so its pages are found through its own entry in the path.
    const std::string second = root_ + "/second";
    write("second/man1/ls.1", "later tree");
    write("second/man1/dangling.1", "a real page");
    write("second/man8/only.8", "x");
    // Built after the files are written, with the trees in order of precedence: the first one that
    // has a page wins.
    const ManLookup lookup({root_, second});
    // An empty section asks for a search through the sections in order, while a given one also
    // accepts longer file sections that begin with it: "3" finds open.3p. The cases whose path is
    // empty must find nothing.
    const struct {
        const char* name;
        const char* section;
        std::string path;  // empty: none
    } cases[] = {
        {"ls", "", root_ + "/man1/ls.1"},                  // the earlier tree wins
        {"printf", "", root_ + "/man1/printf.1.gz"},       // section 1 before 3
        {"printf", "3", root_ + "/man3/printf.3"},
        {"openssl", "1", root_ + "/man1/openssl.1ssl"},    // a file section that begins with it
        {"openssl", "1ssl", root_ + "/man1/openssl.1ssl"},
        {"open", "3", root_ + "/man3/open.3p"},
        {"open", "", root_ + "/man3/open.3p"},
        {"odd", "8", ""},
        {"perl", "3p", root_ + "/man3p/perl.3"},
        {"stdio.h", "", root_ + "/man0p/stdio.h.0p"},
        {"dangling", "1", second + "/man1/dangling.1"},    // a dangling link is no page
        {"only", "", second + "/man8/only.8"},
        {"ls", "8", ""},
        {"broken", "8", ""},
        {"nothing", "", ""},
        {"../man1/ls", "1", ""},                           // a name is no path
        {"ls", "1/../../x", ""},
    };
    for (const auto& c : cases) {
        const auto p = lookup.find(c.name, c.section);
        EXPECT_EQ(p ? p->path : "", c.path) << c.name << '(' << c.section << ')';
    }
    // The title shows the section of the file name, 3p, not the 3 that was asked for.
    EXPECT_EQ(lookup.find("open", "3")->title(), "open(3p)");
    // The section is 1, as in the folder man1, although the file name ends in 1ssl.
    EXPECT_EQ(lookup.find("openssl", "1")->section, "1");
    EXPECT_EQ(lookup.find("ls", "")->cardFile(), "ls.1.lvc");

    // Takes the same trees but lists just the sections it is given, here 1.
    const ManIndex index({root_, second}, {"1"});
    std::vector<std::string> section1;
    // A section is a list of page numbers, which page() turns into the pages themselves.
    for (const std::size_t n : index.section("1")) section1.push_back(index.page(n).path);
    // Pages of both trees are merged and sorted by name, not tree by tree: dangling comes first
    // though it is from the second tree. The later ls.1 is hidden by the earlier one, and
    // notapage, having no section, is left out.
    EXPECT_EQ(section1, (std::vector<std::string>{second + "/man1/dangling.1", root_ + "/man1/ls.1",
                                                  root_ + "/man1/openssl.1ssl", root_ + "/man1/printf.1.gz"}));
    EXPECT_TRUE(index.section("8").empty());  // not listed
    std::vector<std::string> section3;
    const ManIndex index3({root_, second},
                          {"3"});  // of a page plain and compressed, the plain file
    for (const std::size_t n : index3.section("3")) section3.push_back(index3.page(n).path);
    // Holds what lies in man3: perl.3 is in man3p and does not appear, even though its file name
    // ends in 3.
    EXPECT_EQ(section3,
              (std::vector<std::string>{root_ + "/man3/open.3p", root_ + "/man3/printf.3"}));
}

TEST_F(ManTreeTest, SoStubsAreFollowedAndGzipRead) {
    // The stub below asks for man1/target.1, which exists only in this compressed form, so the
    // reader has to try the name with .gz as well.
    writeGzip("man1/target.1.gz", ".TH TARGET 1\n.SH NAME\ntarget \\- the page\n");
    // The name in a .so request is taken from the root of the tree, not from the folder of the
    // page that makes it.
    write("man1/stub.1", ".so man1/target.1\n");
    write("man1/inline.1", ".TH INLINE 1\n.so man1/part.1\nafter\n");
    write("man1/part.1", "included text\n");
    ManSource src;
    std::string reason;
    ASSERT_TRUE(readManSource(root_ + "/man1/stub.1", root_, src, reason)) << reason;
    EXPECT_EQ(src.text, ".TH TARGET 1\n.SH NAME\ntarget \\- the page\n");
    // Lists the files read, the page itself first and then what it includes, under the names they
    // have on disk, with .gz where that is what was opened.
    EXPECT_EQ(src.files, (std::vector<std::string>{root_ + "/man1/stub.1", root_ + "/man1/target.1.gz"}));
    // The same src is used again, so the exact text below also shows that a read replaces what an
    // earlier one left there.
    ASSERT_TRUE(readManSource(root_ + "/man1/inline.1", root_, src, reason)) << reason;
    // The included text takes the place of the request line, and the lines around it stay in
    // order.
    EXPECT_EQ(src.text, ".TH INLINE 1\nincluded text\nafter\n");
}

TEST_F(ManTreeTest, SoProblemsAreReported) {
    // A page that includes itself would go on without end; the limit on nesting is what stops it.
    write("man1/loop.1", ".so man1/loop.1\n");
    write("man1/missing.1", ".so man1/gone.1\n");
    writeGzip("man1/damaged.1.gz", std::string(2000, 'x'));
    {
        // Cut the compressed file short.
        const auto p = root_ + "/man1/damaged.1.gz";
        // A gzip stream ends with its checksum and length, so half a file cannot be unpacked to
        // its end, and the read must fail rather than return the part it got.
        fs::resize_file(p, fs::file_size(p) / 2);
    }
    // For the damaged file just its name and a colon are compared, leaving the wording of the
    // cause open.
    const struct {
        const char* page;
        const char* says;
    } cases[] = {
        {"loop.1", "nest more than 8 deep"},
        {"missing.1", "man1/gone.1, is not installed"},
        {"damaged.1.gz", "damaged.1.gz: "},
        {"absent.1", "absent.1: No such file"},
    };
    for (const auto& c : cases) {
        ManSource src;
        std::string reason;
        EXPECT_FALSE(readManSource(root_ + "/man1/" + c.page, root_, src, reason)) << c.page;
        EXPECT_NE(reason.find(c.says), std::string::npos) << c.page << ": " << reason;
    }
}

TEST(ManFormatterChoice, MissingFormatterNamesThePackage) {
    ManFormatter f;
    std::string reason;
    // The folder searched does not exist, so this fails the same way on a machine that has both
    // formatters installed.
    EXPECT_FALSE(findManFormatter("/nonexistent", f, reason));
    EXPECT_NE(reason.find("groff-base"), std::string::npos) << reason;
    EXPECT_NE(reason.find("mandoc"), std::string::npos) << reason;
}

// A page with a paragraph far wider than a card, a long word that a
// hyphenating formatter would break, bold and italic text.
const char* const kWidePage =
    ".TH WIDE 1\n"
    ".SH NAME\n"
    "wide \\- a page\n"
    ".SH DESCRIPTION\n"
    ".B Bold\n"
    "and\n"
    ".I italic\n"
    "words, then incomprehensibilities incomprehensibilities incomprehensibilities "
    "incomprehensibilities incomprehensibilities incomprehensibilities.\n"
    "See\n"
    ".BR ls (1).\n";

// The mdoc macros turn hyphenation on again by themselves.
const char* const kWideMdocPage =
    ".Dd January 1, 2024\n"
    ".Dt WIDE 1\n"
    ".Os\n"
    ".Sh NAME\n"
    ".Nm wide\n"
    ".Nd a page\n"
    ".Sh DESCRIPTION\n"
    "Words, then incomprehensibilities incomprehensibilities incomprehensibilities "
    "incomprehensibilities incomprehensibilities incomprehensibilities.\n";

// Returns none, one or both, depending on the machine. The caller has to skip on an empty list, or
// its loop would run no check and the test would pass.
std::vector<ManFormatter> installedFormatters() {
    std::vector<ManFormatter> out;
    for (const char* name : {"groff", "mandoc"}) {
        const std::string path = std::string("/usr/bin/") + name;
        if (::access(path.c_str(), X_OK) == 0)
            out.push_back({name[0] == 'g' ? ManFormatter::Kind::groff : ManFormatter::Kind::mandoc, path});
    }
    return out;
}

TEST(ManFormat, CardWidthNoHyphensNoOverstrikes) {
    const auto formatters = installedFormatters();
    if (formatters.empty()) GTEST_SKIP() << "neither groff nor mandoc is installed";
    for (const auto& f : formatters) {
        std::vector<std::string> lines;
        std::string reason;
        ASSERT_TRUE(formatManPage(f, kWideMdocPage, 40, lines, reason)) << f.program << ": " << reason;
        // These three bytes are U+2010, the hyphen a formatter may print in UTF-8 output where it
        // breaks a word.
        for (const auto& l : lines) EXPECT_FALSE(l.ends_with("\xE2\x80\x90")) << f.program << " hyphenated: " << l;
        ASSERT_TRUE(formatManPage(f, kWidePage, 40, lines, reason)) << f.program << ": " << reason;
        std::string all;
        for (const auto& l : lines) {
            EXPECT_LE(l.size(), 40u) << f.program << ": " << l;
            // Terminal output can show bold by printing a character, a backspace and the character
            // again, or by escape sequences; neither may reach the lines.
            EXPECT_EQ(l.find('\b'), std::string::npos) << f.program << ": " << l;
            EXPECT_EQ(l.find('\x1b'), std::string::npos) << f.program << ": " << l;
            EXPECT_FALSE(l.ends_with("-")) << f.program << " hyphenated: " << l;
            for (const char ch : l) {
                // Drops a blank that follows a blank, so "Bold  and", padded to fill a line,
                // becomes "Bold and" and an indent shrinks to a single blank.
                if (ch != ' ' || !all.ends_with(' ')) all += ch;  // justified: blanks as one
            }
            all += '\n';
        }
        EXPECT_NE(all.find("Bold and italic words"), std::string::npos) << f.program << ":\n" << all;
        EXPECT_NE(all.find("ls(1)"), std::string::npos) << f.program << ":\n" << all;
        // The newlines on both sides require the heading to stand alone on its line without an
        // indent.
        EXPECT_NE(all.find("\nDESCRIPTION\n"), std::string::npos) << f.program << ":\n" << all;
        // The word has 21 letters, so two of them with a blank need 43 columns and cannot share a
        // line of 40. Finding it whole between a blank and a line end shows it moved to the next
        // line instead of being split.
        EXPECT_NE(all.find(" incomprehensibilities\n"), std::string::npos) << f.program << ":\n" << all;
    }
}

// Filled text whose words are wider than the room: a URL, a list of choices,
// an option with its value; and an example wider than the line.
const char* const kBreakPointsPage =
    ".TH BREAK 1\n"
    ".SH NAME\n"
    "break \\- a page\n"
    ".SH DESCRIPTION\n"
    "See https://example.com/documentation/reference/commands/break/index.html now.\n"
    ".PP\n"
    "One of (first\\-choice|second\\-choice|third\\-choice|fourth\\-choice).\n"
    ".PP\n"
    "Set \\-\\-the\\-option\\-name=THE_VALUE_OF_THE_OPTION_SET always.\n"
    ".PP\n"
    ".nf\n"
    "an/example/path/wider/than/the/forty/columns/of/the/line\n"
    ".fi\n";

TEST(ManFormat, GroffBreaksLongWordsAfterSlashAndBarButNotOptionsNorExamples) {
    if (::access("/usr/bin/groff", X_OK) != 0) GTEST_SKIP() << "groff is not installed";
    const ManFormatter groff{ManFormatter::Kind::groff, "/usr/bin/groff"};
    std::vector<std::string> lines;
    std::string reason;
    ASSERT_TRUE(formatManPage(groff, kBreakPointsPage, 40, lines, reason)) << reason;
    // Both are wider than the 40 columns asked for, 52 and 63 with the indent, and must still come
    // out in one piece: the option because it may not be broken, the example because .nf turns
    // filling off.
    const std::vector<std::string> whole = {"       --the-option-name=THE_VALUE_OF_THE_OPTION_SET",
                                            "       an/example/path/wider/than/the/forty/columns/of/the/line"};
    std::string ends;
    std::size_t found = 0;
    for (const auto& l : lines) {
        // These lines are counted and excused from the width check; the match is exact, so one
        // that was broken or shares its line with other words is not counted.
        if (std::find(whole.begin(), whole.end(), l) != whole.end()) {
            ++found;
            continue;
        }
        EXPECT_LE(l.size(), 40u) << l;
        // Collects the last character of lines that end in a slash or a bar. Finding both
        // afterwards shows that the URL and the list of choices were broken after those
        // characters.
        if (!l.empty() && (l.back() == '/' || l.back() == '|')) ends += l.back();
    }
    EXPECT_EQ(found, whole.size());
    EXPECT_NE(ends.find('/'), std::string::npos) << ends;
    EXPECT_NE(ends.find('|'), std::string::npos) << ends;
}

TEST(ManFormat, FormatterFailureIsReported) {
    // This program fails whatever arguments it gets, so the test needs no formatter installed and
    // checks that a failed run is reported under the program's path.
    ManFormatter f{ManFormatter::Kind::groff, "/bin/false"};
    std::vector<std::string> lines;
    std::string reason;
    EXPECT_FALSE(formatManPage(f, kWidePage, 78, lines, reason));
    EXPECT_NE(reason.find("/bin/false failed"), std::string::npos) << reason;
}

}  // namespace
}  // namespace lv::import::man
