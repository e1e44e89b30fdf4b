#include <gtest/gtest.h>

#include "tools/common/FileIo.h"
#include "tools/common/TextLines.h"

namespace lv::tool {
namespace {

// A folder is opened on its own ("/" at the root), a file beside another is named
// from the other's folder ("/name", not "//name").
TEST(PathText, FolderOfAndBesideFileAtTheRootBareAndDeep) {
    const struct {
        const char* path;
        const char* folder;
        const char* beside;
    } cases[] = {
        {"/x.info", "/", "/n"},
        {"x.info", ".", "./n"},
        {"a/b/x.info", "a/b", "a/b/n"},
        {"a/", "a", "a/n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(besideFile(c.path, "n"), c.beside) << c.path;
    }
}

TEST(PathText, TrimmedTakesOffOnlyTheBlanksItIsGiven) {
    const struct {
        std::string_view text;
        std::string_view blanks;
        std::string_view want;
    } cases[] = {
        {"  a b  ", kSpaces, "a b"},
        {"\ta\t", kSpaces, "\ta\t"},
        {"\t a \t", kBlanks, "a"},
        {"\na\n", kBlanks, "\na\n"},
        {" \n\ta b\n ", kBlanksAndLineEnds, "a b"},
        {" \t\n", kBlanksAndLineEnds, ""},
        {"", kBlanks, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trimmed(c.text, c.blanks), c.want) << c.text;
}

}  // namespace
}  // namespace lv::tool
