// The stamps of a library as lv reads them: found by name in a large record,
// and compared with the sources as they are now.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cardfile/ImportStamp.h"
#include "support/pc/TempFiles.h"

namespace lv {
namespace {

// Adding 1000 keeps each number at four digits for the 0 to 499 used below, so records written in
// counting order are in byte order too.
std::string pageName(int i) { return "p" + std::to_string(1000 + i) + ".1.lvc"; }

TEST(ImportStamp, EveryCardFileOfALargeRecordIsFoundAndNoOther) {
    const test::TempDir dir;
    {
        std::ofstream out(dir.file(kImportStampsName));
        for (int i = 0; i < 500; i += 2) out << pageName(i) << "\tman-2 /m/" << i << ".1:1:2.3\n";
        // A bare tab ends the name, so a tab inside it is written as a backslash and a t, and a
        // backslash as two. The lookup takes and gives the plain characters.
        out << "tab\\tin.lvc\tinfo 3 /i/a\\\\b:1:2.3\n";
        out << "zz.lvc";   // a last line cut short, without its stamp
    }
    for (int i = 0; i < 500; ++i) {
        const std::string found = recordedStamp(dir.path(), pageName(i));
        EXPECT_EQ(found, i % 2 ? "" : "man-2 /m/" + std::to_string(i) + ".1:1:2.3") << pageName(i);
    }
    EXPECT_EQ(recordedStamp(dir.path(), "tab\tin.lvc"), "info 3 /i/a\\b:1:2.3");
    // Near misses: before the first name, a name cut short, one with a letter too many, the line
    // without a stamp, after the last, and empty.
    for (const char* absent : {"a.lvc", "p1000.1", "p1000.1.lvcc", "zz.lvc", "zzz.lvc", ""})
        EXPECT_EQ(recordedStamp(dir.path(), absent), "") << absent;
    EXPECT_EQ(recordedStamp(dir.file("none"), "p1000.1.lvc"), "");
}

TEST(ImportStamp, SourcesAreComparedAsTheyAreNow) {
    const test::TempDir dir;
    const std::string page = dir.file("frob.1"), include = dir.file("inc.1");
    std::ofstream(page) << "page";
    std::ofstream(include) << "included";
    const std::string tag = "man-2 /usr/bin/groff width 78";
    const std::string stamp = sourceStamp({page, include}, tag);
    ASSERT_FALSE(stamp.empty());
    EXPECT_EQ(stampSources(stamp), (std::vector<std::string>{page, include}));
    EXPECT_EQ(stampImporter(stamp), "man");
    EXPECT_EQ(stampImporter("info 3 /x:1:2.3"), "info");
    EXPECT_EQ(sourcesNow(stamp), SourcesNow::same);

    // The text grows from 8 to 18 bytes, so the file differs in length even if both writes get the
    // same file time.
    std::ofstream(include) << "included, and more";
    EXPECT_EQ(sourcesNow(stamp), SourcesNow::changed);
    std::remove(include.c_str());
    EXPECT_EQ(sourcesNow(stamp), SourcesNow::gone);

    // What reads as no sources is never taken for a change, so nothing is imported
    // again and again.
    for (const std::string& odd : {std::string("info 3"), "man-2 " + page + ":4:5.6 /not a source",
                                   "md 1 " + page + ":x:5.6"}) {
        // One unreadable source empties the whole list: the second case starts with a well-formed
        // source and still gives none.
        EXPECT_TRUE(stampSources(odd).empty()) << odd;
        EXPECT_EQ(sourcesNow(odd), SourcesNow::same) << odd;
    }
}

TEST(ImportStamp, ARelativeSourceIsRecordedByItsFullPath) {
    const test::TempDir dir;
    std::ofstream(dir.file("here.info")) << "manual";
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string stamp = sourceStamp({"here.info"}, "info 3");
    // Back in the first folder the bare name no longer leads to the file, so the checks below need
    // the full path in the stamp.
    ASSERT_EQ(chdir(before), 0);
    ASSERT_EQ(stampSources(stamp).size(), 1u);
    EXPECT_EQ(stampSources(stamp).front().front(), '/');
    EXPECT_EQ(sourcesNow(stamp), SourcesNow::same);
}

}  // namespace
}  // namespace lv
