// Info manuals read into cards: the fixtures in tests/import/info, written by
// hand, each showing one thing the format allows.

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LaidOutText.h"
#include "LibraryLinks.h"
#include "support/codec/TestCards.h"
#include "support/pc/MemoryPcFixture.h"
#include "tools/import/common/CardLayout.h"
#include "tools/import/common/CompressedFile.h"
#include "tools/import/info/InfoDocument.h"
#include "tools/import/info/InfoFiles.h"
#include "tools/import/info/InfoImport.h"
#include "tools/import/info/InfoManual.h"
#include "tools/inspect/Dump.h"

namespace lv::import::info {
namespace {

using test::cardTitled;
using test::seeCard;

const std::string kFixtures = std::string(LV_SOURCE_DIR) + "/tests/import/info";

// The catalog knows the fixture folder alone, which is why references to "other" become links and
// those to "nosuch" stay text. ASSERT_TRUE cannot be used in a function that returns a value, so
// after a failed read the test goes on with whatever m holds.
LaidOutFile importFixture(const std::string& name) {
    Manual m;
    std::string reason;
    EXPECT_TRUE(readManual(kFixtures + "/" + name, m, reason)) << reason;
    Catalog catalog({kFixtures});
    return layOut(infoDocument(m, catalog, {}), CardTexts::kept);
}

// The first line of the card titled `title` that holds `text`, or "".
struct Found {
    std::string line;
    std::vector<test::SeenLink> links;  // the links of that line
};
// Searches by substring, so the caller still has to compare the whole line. On a miss the line is
// a message in parentheses, "(no card X)" or "(not on X)", which then shows up in the failed
// comparison and tells the two causes apart.
Found lineWith(const LaidOutFile& f, const std::string& title, const std::string& text) {
    const int card = cardTitled(f.file, title);
    if (card < 0) return {"(no card " + title + ")", {}};
    const auto seen = seeCard(f.file.cards[static_cast<std::size_t>(card)]);
    for (std::size_t i = 0; i < seen.lines.size(); ++i) {
        if (seen.lines[i].find(text) == std::string::npos) continue;
        Found out{seen.lines[i], {}};
        for (const auto& l : seen.links) {
            if (l.line == i) out.links.push_back(l);
        }
        return out;
    }
    return {"(not on " + title + ")", {}};
}

struct Case {
    const char* what;
    const char* manual;
    const char* card;
    const char* line;          // the whole line as shown
    // Null leaves the links of the line unchecked. A link into another card file is given by its
    // hidden text, the file name and then ",K=" with the node, as in "other,K=Second".
    const char* linkTo;        // title of the card its first link leads to, or the hidden text
};

TEST(InfoImport, EachConstructOfTheFormatReadsAsAReaderExpects) {
    // 68 characters long: "Prev: " before it makes 74, and "* " with the colon makes 71, so the
    // next field or most of the description no longer fits a line of 78.
    const char* kLong = "A node whose name is long enough to push the head line past the edge";
    const Case cases[] = {
        {"Next/Prev/Up as links at the top", "fixture.info", "Menus",
         "Next: Quoting, with. marks   Prev: Top   Up: Top", "Quoting, with. marks"},
        {"menu entry Name::, the node name made blanks", "fixture.info", "Top",
         "* Menus:                Three forms of menu entries,", "Menus"},
        {"menu entry Label: Node. with a DEL-quoted node", "fixture.info", "Top",
         "* Quote:                           Names in DEL characters.", "Quoting, with. marks"},
        {"menu entry Label: (manual)Node.", "fixture.info", "Top",
         "* Elsewhere:                  A node of another manual.", "other,K=Second"},
        {"a menu entry to column 79 gives up a blank of its padding to fit the card", "fixture.info", "Top",
         "* Wide:                        An entry whose description runs on to column 79", "Index"},
        {"a description continued on the next line", "fixture.info", "Top",
         "                          with a description continued.", nullptr},
        {"a cross reference broken across lines joins its line", "fixture.info", "Menus",
         "Menus lead to nodes; so do cross references such as see Quote,", "Quoting, with. marks"},
        {"the rest of the broken line keeps its place", "fixture.info", "Menus",
         "for names with commas, and one broken across lines,", nullptr},
        {"see *note reads see, once", "fixture.info", "Menus", "see the index.  A reference into a manual that is not",
         "Index"},
        {"a manual that is not installed: text", "fixture.info", "Menus",
         "installed stays text: see Missing: (nosuch)Node.  One into an", nullptr},
        {"a node of an installed manual", "fixture.info", "Menus",
         "installed manual is a link: see Second, and so is", "other,K=Second"},
        {"an installed manual's first card", "fixture.info", "Menus", "see (other).", "other"},
        {"an image shows its alt text", "fixture.info", "Menus", "   An image: [image: a small picture] in the text.",
         nullptr},
        {"an index entry leads to its line", "fixture.info", "Index", "* ls:                                    Menus.",
         "Menus"},
        {"an entry with <1> leads to its line in a split node", "fixture.info", "Index",
         "* ls <1>:                                Big.", "Big (2)"},
        {"an entry with its (line N) wrapped", "fixture.info", "Index",
         "* quoting:                               Quoting, with. marks.", "Quoting, with. marks"},
        {"a node too big for a card runs on", "fixture.info", "Big (2)", "Next: Index   Prev: Quoting, with. marks   Up: Top  (part 2 of 2)", nullptr},
        {"a head line wider than the card breaks between its fields", "layout.info", "Node: with. colon",
         "Prev: A node whose name is long enough to push the head line past the edge", kLong},
        {"a menu entry wider than the card wraps its description under itself", "layout.info", "Top",
         "* A node whose name is long enough to push the head line past the edge:  Its", kLong},
        {"a reference joined onto its line keeps the punctuation after it", "layout.info", "Top",
         "   A reference broken inside its label (see Colons).", "Node: with. colon"},
        {"*note at the end of a line", "layout.info", "Top", "   This one is broken after the word note, see Colons,",
         "Node: with. colon"},
        {"*Note (manual)DEL-quoted node::", "layout.info", "Top", "   Into another manual: See (other)Second, and",
         "other,K=Second"},
        {"(manual.info) and a blank before the node, broken after it", "layout.info", "Top",
         "see Second,", "other,K=Second"},
        {"an index entry of a punctuation character", "layout.info", "Index", "* *:                                     Top.",
         "Top"},
        {"an index entry of a colon", "layout.info", "Index", "* ::                                     Top.", "Top"},
        {"an index entry with its line on the next line", "layout.info", "Index",
         "* !=:                                    Node: with. colon.", "Node: with. colon"},
        {"ISO-8859-1 into code page 437", "latin.info", "Top", "Caf\x82 cr\x8A" "me, \xAB price, na\x8Bve.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = importFixture(c.manual);
        const Found found = lineWith(file, c.card, c.line);
        EXPECT_EQ(found.line, c.line);
        if (!c.linkTo) continue;
        // front() needs a link to be there. The ASSERT ends the whole test, so the cases after a
        // failing one are not run.
        ASSERT_FALSE(found.links.empty());
        const auto& link = found.links.front();
        // A target of -9 marks a link into another card file, whose destination is in the hidden
        // text. Other targets are indexes into the cards of this file.
        if (link.target == -9) {
            EXPECT_EQ(link.hidden, c.linkTo);
        } else {
            ASSERT_GE(link.target, 0);
            EXPECT_EQ(file.file.cards[static_cast<std::size_t>(link.target)].title, c.linkTo);
        }
    }
}

TEST(InfoImport, TheIndexMarkerAndOtherControlsNeverReachACard) {
    const auto file = importFixture("fixture.info");
    for (const auto& card : file.file.cards) {
        // The length 3 keeps the NUL at the front of the searched set; without it the literal
        // would count as empty and nothing would be looked for. NUL and backspace belong to the
        // index marker of an info file, DEL to quoted node names.
        for (const auto& line : seeCard(card).lines)
            EXPECT_EQ(line.find_first_of(std::string("\0\b\x7f", 3)), std::string::npos) << line;
    }
}

TEST(InfoImport, KeywordsAreNodeNamesAnchorsAndIndexWords) {
    const auto file = importFixture("fixture.info");
    const auto cardOf = [&](const std::string& word) -> std::string {
        for (const auto& k : file.file.keywords) {
            if (k.word == word) return file.file.cards[k.card].title;
        }
        return "(none)";
    };
    EXPECT_EQ(cardOf("Quoting, with. marks"), "Quoting, with. marks");  // a node: other manuals link to it
    EXPECT_EQ(cardOf("Spot"), "Menus");                                 // an anchor, placed despite the shifted table
    EXPECT_EQ(cardOf("quoting"), "Quoting, with. marks");               // an index word
    EXPECT_EQ(cardOf("Big"), "Big");                                    // the node's name wins over its index entry
    EXPECT_EQ(cardOf("ls"), "ls");                                      // two places: a card lists them
    EXPECT_EQ(cardOf("a very long index entry that needs the whole line for itself"), "Menus");
    // The word "ls" has two places, so its card holds two links. The second goes to the later part
    // of the split node, where the entry "ls <1>" points.
    const auto list = seeCard(file.file.cards[static_cast<std::size_t>(cardTitled(file.file, "ls"))]);
    ASSERT_EQ(list.links.size(), 2u);
    EXPECT_EQ(file.file.cards[static_cast<std::size_t>(list.links[1].target)].title, "Big (2)");
}

// An index entry lands on the line it names, counted as makeinfo counts (the header
// is line 1), on the card as shown: references joined, a split node's later part.
TEST(InfoImport, IndexEntriesLandOnTheirLines) {
    const auto file = importFixture("fixture.info");
    EXPECT_EQ(file.stats.indexTerms, 4u);
    EXPECT_EQ(file.stats.indexKeywords, 4u);
    // k.line counts from 0 within the card as laid out, unlike the numbers in the info file, which
    // count from 1 at the header. A line past the end gives a message instead of a read outside
    // the vector.
    const auto topLine = [&](const std::string& word) -> std::string {
        for (const auto& k : file.file.keywords) {
            if (k.word != word) continue;
            const auto seen = seeCard(file.file.cards[k.card]);
            return k.line < seen.lines.size() ? seen.lines[k.line] : "(beyond the card)";
        }
        return "(none)";
    };
    EXPECT_EQ(topLine("a very long index entry that needs the whole line for itself"),
              "see the index.  A reference into a manual that is not");
    EXPECT_EQ(topLine("Spot"), "   The anchor Spot marks this line.");
    EXPECT_EQ(topLine("Big").substr(0, 6), "Next: ");  // a node opens at its top
}

// Ten parts are enough to tell the two orders apart: as text, "split.info-10" sorts before
// "split.info-2", and cards[1] would then be "Part 10" instead of "Part 2".
TEST(InfoImport, ASplitManualIsReadFromItsPartsInNumericOrderWhateverItsTagTableSays) {
    const auto file = importFixture("split.info");
    ASSERT_EQ(file.file.cards.size(), 10u);
    EXPECT_EQ(file.file.cards[0].title, "Top");
    for (std::size_t k = 2; k <= 10; ++k) EXPECT_EQ(file.file.cards[k - 1].title, "Part " + std::to_string(k));
    Manual m;
    std::string reason;
    ASSERT_TRUE(readManual(kFixtures + "/split.info", m, reason));
    EXPECT_EQ(m.files.back(), kFixtures + "/split.info-10");
    EXPECT_EQ(manualFiles(kFixtures + "/split.info").back(), kFixtures + "/split.info-10");
}

TEST(InfoImport, DirFilesAndPreamblesGiveTheirSectionsAndEntries) {
    std::string text, reason;
    ASSERT_TRUE(readMaybeCompressed(kFixtures + "/dir", text, reason));
    const auto fromDir = readDirEntries(text, true);
    ASSERT_EQ(fromDir.size(), 1u);
    EXPECT_EQ(fromDir[0].title, "Test manuals");
    ASSERT_EQ(fromDir[0].entries.size(), 2u);
    EXPECT_EQ(fromDir[0].entries[0].file, "other");
    EXPECT_EQ(fromDir[0].entries[0].description, "The other manual.");
    Manual m;
    ASSERT_TRUE(readManual(kFixtures + "/fixture.info", m, reason));
    ASSERT_EQ(m.dirSections.size(), 1u);
    EXPECT_EQ(m.dirSections[0].entries[0].description, "Every construct of the info format in one small manual.");
    EXPECT_EQ(m.dirSections[0].entries[1].keyword, "Quoting");
    NodeHeader h;
    // The fields here are parted by tabs and not by commas, and prose follows the last one. The
    // node name has to stop at the tab, and the missing "Up:" leaves its field empty.
    ASSERT_TRUE(parseNodeHeader("File: dir\tNode: Top\tThis is the top of the INFO tree", h));
    EXPECT_EQ(h.node, "Top");
    EXPECT_TRUE(h.up.empty());
}

// Runs the import command on a temporary INFOPATH folder, infoDir, and writes into a second one,
// library, so tests may add, change or cut manuals without touching the fixtures. The base class
// is there because libraryFaults needs an installed PC.
class InfoLibrary : public MemoryPcFixture {
protected:
    // This makes four manuals: fixture, latin, split and other. The file dir is the directory, and
    // the ten numbered files belong to split, so neither adds to the counts the tests expect. The
    // manual other exists only compressed, so links into it depend on compressed manuals being
    // found.
    void SetUp() override {
        for (const char* f : {"fixture.info", "latin.info", "dir", "split.info"}) copy(f, f);
        for (int k = 1; k <= 10; ++k) copy("split.info-" + std::to_string(k), "split.info-" + std::to_string(k));
        gzipped("other.info", "other.info.gz");
        ::setenv("INFOPATH", infoDir.path().c_str(), 1);
    }
    // The variable belongs to the whole process. Left set, it would make the InstalledManuals test
    // skip itself and point later tests at a folder that is gone.
    void TearDown() override { ::unsetenv("INFOPATH"); }

    void copy(const std::string& from, const std::string& to) {
        std::ifstream in(kFixtures + "/" + from, std::ios::binary);
        // The output stream is a temporary, flushed and closed at the end of the statement, so the
        // file is complete when copy() returns.
        std::ofstream(infoDir.file(to), std::ios::binary) << in.rdbuf();
    }
    void gzipped(const std::string& from, const std::string& to) {
        std::ifstream in(kFixtures + "/" + from, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The gzclose below writes what is still buffered and the end of the stream; without it
        // the file would look cut short.
        gzFile g = ::gzopen(infoDir.file(to).c_str(), "wb");
        ::gzwrite(g, data.data(), static_cast<unsigned>(data.size()));
        ::gzclose(g);
    }
    // Returns the exit status: 0 when done, 1 when a manual cannot be imported, 2 for options that
    // do not go together. Both streams are emptied first, so a search finds only the words of this
    // run.
    int run(const std::vector<std::string>& words) {
        out.str("");
        err.str("");
        return importInfoCommand(words, out, err);
    }

    lv::test::TempDir infoDir, library;
    std::ostringstream out, err;
};

TEST_F(InfoLibrary, AllManualsGoIntoTheLibraryWithTheirDirectoryAndEveryLinkResolves) {
    ASSERT_EQ(run({"--all", "--into", library.path()}), 0) << err.str();
    EXPECT_EQ(test::cardFiles(library.path()),
              (std::vector<std::string>{"dir.lvc", "fixture.lvc", "latin.lvc", "other.lvc", "split.lvc"}));
    EXPECT_EQ(test::libraryFaults(library.path()), std::vector<std::string>{});
    EXPECT_NE(out.str().find("4 manuals imported, 0 unchanged"), std::string::npos) << out.str();

    // Unchanged manuals are not read again; a changed one is.
    ASSERT_EQ(run({"--all", "--into", library.path()}), 0) << err.str();
    EXPECT_NE(out.str().find("0 manuals imported, 4 unchanged"), std::string::npos) << out.str();
    // One more byte changes the size as well as the time, so the change shows even when the clock
    // has not moved on between the writes. Only latin is read again.
    std::ofstream(infoDir.file("latin.info"), std::ios::app) << "\n";
    ASSERT_EQ(run({"--all", "--into", library.path()}), 0) << err.str();
    EXPECT_NE(out.str().find("1 manuals imported, 3 unchanged"), std::string::npos) << out.str();
    EXPECT_EQ(test::libraryFaults(library.path()), std::vector<std::string>{});  // dir.lvc kept every entry
}

// A manual named as the directory, or with a blank in its name, gets a card
// file of its own, and the directory keeps its name.
TEST_F(InfoLibrary, AManualNamedLikeTheDirectoryOrOddlyKeepsItsOwnFile) {
    // The name dir.lvc belongs to the directory, so the first letter of this manual is written as
    // its code: 0x64 is "d", hence "%64ir.lvc". The blank in the other name becomes "%20".
    copy("latin.info", "dir.info");
    copy("latin.info", "two words.info");
    ASSERT_EQ(run({"--all", "--into", library.path()}), 0) << err.str();
    const auto files = test::cardFiles(library.path());
    for (const char* f : {"%64ir.lvc", "two%20words.lvc", "dir.lvc"})
        EXPECT_NE(std::find(files.begin(), files.end(), f), files.end()) << f;
    EXPECT_EQ(test::libraryFaults(library.path()), std::vector<std::string>{});
    ASSERT_EQ(run({"--all", "--into", library.path()}), 0) << err.str();
    // The four manuals of SetUp and these two make six. That all are unchanged shows that the
    // stamps are found again under the escaped names.
    EXPECT_NE(out.str().find("0 manuals imported, 6 unchanged"), std::string::npos) << out.str();
    EXPECT_EQ(test::libraryFaults(library.path()), std::vector<std::string>{});
}

// Manuals made to take more than any card file holds are refused as soon as
// that is known; one line longer than a card takes is cut and counted, and the
// manual is written.
TEST_F(InfoLibrary, HostileManualsAreRefusedEarlyOrCutNeverLost) {
    const auto node = [](const std::string& name, const std::string& body) {
        return "\x1f\nFile: m.info,  Node: " + name + ",  Up: (dir)\n\n" + name + "\n" +
               std::string(name.size(), '*') + "\n\n" + body + "\n";
    };
    const auto write = [&](const std::string& file, const std::string& text) {
        gzFile g = ::gzopen(infoDir.file(file).c_str(), "wb");
        ::gzwrite(g, text.data(), static_cast<unsigned>(text.size()));
        ::gzclose(g);
        return infoDir.file(file);
    };
    std::string noise;  // nothing repeats, as in a picture's data
    // Unsigned arithmetic wraps, so the sequence is the same on each run. The remainder, 0 to 89,
    // added to "!" (33) gives 33 to 122: printable characters with no blank among them at which
    // the line could be broken.
    for (unsigned i = 0, x = 1; i < 8000; ++i) noise += static_cast<char>('!' + (x = x * 1103515245u + 12345u) % 90);
    std::string indirect = "Indirect:\n";
    for (int i = 0; i < 16; ++i) indirect += "part.info-1: " + std::to_string(100 + i) + "\n";
    // 6 << 20 is 6291456 bytes. Once, that is well under the limit of 64 MB; named by sixteen
    // entries it comes to 96 MB, so the size has to be added up for each entry and not for each
    // file.
    write("part.info-1.gz", node("Top", std::string(6 << 20, 'x') + "\n"));
    // The words in says are looked for in the error output whatever the status: the cut line is
    // reported there although its import ends with 0.
    const struct {
        const char* what;
        std::string file;
        const char* says;
        int status;
    } cases[] = {
        {"blank lines past what a card file holds", write("blank.info.gz", node("Top", std::string(1100000, '\n'))),
         "lines: more than a card file holds (1048576)", 1},
        {"one part named sixteen times", write("part.info.gz", "\x1f\n" + indirect + "\x1f\nTag Table:\n(Indirect)\n"),
         "larger than 64 MB with its parts", 1},
        {"a line of 8000 characters", write("long.info.gz", node("Top", "Before.\n" + noise + "\nAfter.")),
         "1 line longer than 1024 bytes cut", 0},
    };
    for (const auto& c : cases) {
        // All cases share one output file. The first two are refused, so the dump below shows the
        // manual of the last case.
        EXPECT_EQ(run({c.file, "-o", library.file("out.lvc")}), c.status) << c.what << ": " << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.what << ": " << err.str();
    }
    std::ostringstream dumped, dumpErr;
    ASSERT_EQ(tool::dumpCommand(library.file("out.lvc"), -1, dumped, dumpErr), 0) << dumpErr.str();
    // 8000 characters less the 1024 kept leave 6976. The text after the long line must still be
    // there, since only that line is cut.
    EXPECT_NE(dumped.str().find("6976 more characters"), std::string::npos);
    EXPECT_NE(dumped.str().find("| After."), std::string::npos) << dumped.str();
}

TEST_F(InfoLibrary, AManualCutShortInItsCompressionIsAnErrorNotPartOfAManual) {
    gzipped("fixture.info", "cut.info.gz");
    const std::string cut = infoDir.file("cut.info.gz");
    // Half a gzip file lacks its end, so some text may be read before the error is found. No card
    // file may be left from that part.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    EXPECT_NE(run({cut, "-o", library.file("cut.lvc")}), 0);
    EXPECT_NE(err.str().find("ends early"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(library.file("cut.lvc")));
}

TEST_F(InfoLibrary, OneManualByNameOrFileWithItsReport) {
    ASSERT_EQ(run({"fixture", "--into", library.path()}), 0) << err.str();
    // The nodes are Top, Menus, Quoting, Big and Index. "Big (2)" and the card that lists the
    // places of "ls" are cards but not nodes, so they are not counted.
    EXPECT_NE(out.str().find("fixture.lvc: 5 nodes, "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" 2 unresolved references"), std::string::npos) << out.str();  // (nosuch) and (dir)
    ASSERT_EQ(run({infoDir.file("other.info.gz"), "-o", library.file("o.lvc")}), 0) << err.str();
    // The option -o names the card file itself, --into the folder. Importing single manuals writes
    // no dir.lvc.
    EXPECT_EQ(test::cardFiles(library.path()), (std::vector<std::string>{"fixture.lvc", "o.lvc"}));

    EXPECT_EQ(run({"nosuch", "--into", library.path()}), 1);
    EXPECT_NE(err.str().find("no manual 'nosuch' along INFOPATH"), std::string::npos) << err.str();
    // Status 2 tells a wrong command line from a failed import: --all excludes a manual's name,
    // and -o excludes --into.
    EXPECT_EQ(run({"--all", "fixture"}), 2);
    EXPECT_EQ(run({"fixture", "-o", "x.lvc", "--into", "d"}), 2);
}

}  // namespace
}  // namespace lv::import::info

namespace lv::import::info {
namespace {

// Every manual installed on this machine, as a user's first run imports them.
class InstalledManuals : public MemoryPcFixture {
protected:
    lv::test::TempDir library;
};

// Skips where nothing is installed. The count expects one card file for each manual listed plus
// the directory, so no two manuals may end up under one name.
TEST_F(InstalledManuals, EveryOneImportsPassesTheCheckAndEveryLinkResolves) {
    if (::getenv("INFOPATH")) GTEST_SKIP() << "INFOPATH is set: not the machine's own manuals";
    const auto manuals = listManuals(infoPath());
    if (manuals.empty()) GTEST_SKIP() << "no info manuals installed";
    std::ostringstream out, err;
    ASSERT_EQ(importInfoCommand({"--all", "--into", library.path()}, out, err), 0) << err.str();
    EXPECT_EQ(test::cardFiles(library.path()).size(), manuals.size() + 1);  // and dir.lvc
    EXPECT_EQ(test::libraryFaults(library.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace lv::import::info
