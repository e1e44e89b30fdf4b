#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardfile/LibraryIndex.h"
#include "support/pc/MemoryPcFixture.h"
#include "support/pc/TempFiles.h"

namespace lv {
namespace {

using Kind = LibraryEntryKind;

// Two manuals and two pages; the files' ranks put coreutils first and sort(1)
// before sort(3).
LibraryIndexContent smallLibrary() {
    LibraryIndexContent c;
    c.files = {{"coreutils", "Coreutils", "Core GNU utilities", 0, 7},
               {"ls.1", "ls(1)", "list directory contents", 1, 8},
               {"sort.1", "sort(1)", "sort lines of text files", 2, 9},
               {"sort.3", "sort(3)", "sort an array", 3, 10}};
    c.entries = {{Kind::file, 3, "sort(3)", {}, {}},
                 {Kind::keyword, 0, "numeric sort", "numeric sort", {}},
                 {Kind::directory, 0, "sort", "sort invocation", "Sort text files."},
                 {Kind::keyword, 2, "sort", "sort", {}},
                 {Kind::file, 2, "sort(1)", {}, {}},
                 {Kind::keyword, 0, "SORT invocation", "SORT invocation", {}},
                 {Kind::file, 1, "ls(1)", {}, {}},
                 {Kind::keyword, 1, "sort", "sort", {}}};
    return c;
}

class LibraryIndexTest : public MemoryPcFixture {
protected:
    std::string write(const std::vector<std::uint8_t>& image) {
        return test::writeBytes(image, dir.path(), kLibraryIndexName);
    }

    std::vector<std::string> found(LibraryIndex& index, std::vector<std::string> words, std::size_t& total) {
        std::vector<std::string> out;
        for (const LibraryMatch& m : index.search(words, 100, total))
            out.push_back(m.word + "@" + m.file.name + (m.keyword.empty() ? "" : ":" + m.keyword));
        return out;
    }

    test::TempDir dir;
};

// The word itself, then words that begin with it, then words that hold it, then
// descriptions; within each, files before directory entries before keywords, then
// by the files' ranks; ASCII case ignored; several words must all be there.
TEST_F(LibraryIndexTest, ASearchFindsEveryEntryThatHoldsTheWordsBestFirst) {
    LibraryIndex index;
    ASSERT_EQ(index.open(write(libraryIndexImage(smallLibrary()))), LibraryIndex::State::ready);
    std::size_t total = 0;
    EXPECT_EQ(found(index, {"Sort"}, total),
              (std::vector<std::string>{"sort@coreutils:sort invocation", "sort@ls.1:sort", "sort@sort.1:sort",
                                        "sort(1)@sort.1", "sort(3)@sort.3", "SORT invocation@coreutils:SORT invocation",
                                        "numeric sort@coreutils:numeric sort"}));
    EXPECT_EQ(total, 7u);
    EXPECT_EQ(found(index, {"sort", "numeric"}, total), (std::vector<std::string>{"numeric sort@coreutils:numeric sort"}));
    EXPECT_EQ(found(index, {"directory"}, total), (std::vector<std::string>{"ls(1)@ls.1"}));
    EXPECT_EQ(found(index, {"nosuch"}, total), (std::vector<std::string>{}));
    EXPECT_EQ(index.search({"sort"}, 2, total).size(), 2u);
    EXPECT_EQ(total, 7u);
    LibraryFile f;
    ASSERT_TRUE(index.file("sort.3", f));
    EXPECT_EQ(f.label, "sort(3)");
    EXPECT_FALSE(index.file("sort", f));
    EXPECT_EQ(index.filesBeginningWith("sort.").size(), 2u);
    EXPECT_EQ(index.exact("SORT INVOCATION", 5).size(), 1u);
}

// Damage anywhere is seen at open or at the first search, never read as entries;
// a missing index is told apart from a damaged one.
TEST_F(LibraryIndexTest, ADamagedIndexIsNeverTrusted) {
    const std::vector<std::uint8_t> good = libraryIndexImage(smallLibrary());
    LibraryIndex index;
    EXPECT_EQ(index.open(dir.file("none")), LibraryIndex::State::missing);
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0x20;
        std::size_t total = 0;
        const bool opened = index.open(write(bad)) == LibraryIndex::State::ready;
        if (opened) index.search({"sort"}, 100, total);
        EXPECT_EQ(index.state(), LibraryIndex::State::damaged) << "byte " << at;
        EXPECT_EQ(total, 0u) << "byte " << at;
    }
    for (const std::size_t size : {std::size_t{0}, std::size_t{40}, good.size() / 2, good.size() - 1}) {
        index.open(write({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)}));
        std::size_t total = 0;
        if (index.state() == LibraryIndex::State::ready) index.search({"sort"}, 100, total);
        EXPECT_EQ(index.state(), LibraryIndex::State::damaged) << size << " bytes";
    }
}

}  // namespace
}  // namespace lv
