#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "cardfile/FindFile.h"
#include "support/pc/MemoryPcFixture.h"
#include "support/pc/TempFiles.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// Relative names are found from the current folder, so the test works inside
// its own folder and goes back afterwards.
class FindFileTest : public MemoryPcFixture {
protected:
    FindFileTest() : before_(fs::current_path()) {
        for (const char* name : {"here/plain", "here/help.lvc", "here/my.help.lvc", "here/x.LVC",
                                 "here/both", "here/both.lvc", "one/lib.lvc", "one/dup.lvc",
                                 "two/dup.lvc", "two/only.lvc", "two/here.lvc"})
            touch(name);
        fs::create_directories(root("here/folder"));
        fs::create_directories(root("one/dir.lvc"));
        fs::current_path(root("here"));
    }
    ~FindFileTest() override { fs::current_path(before_); }

    std::string root(const std::string& name) const { return dir.file(name); }
    void touch(const std::string& name) const {
        fs::create_directories(fs::path(root(name)).parent_path());
        test::writeBytes({1}, root(name.substr(0, name.rfind('/'))), name.substr(name.rfind('/') + 1));
    }

    test::TempDir dir;
    fs::path before_;
};

TEST_F(FindFileTest, AsGivenThenWithTheExtensionThenAlongTheFolders) {
    const std::vector<std::string> folders = {root("one"), root("missing"), root("two")};
    const struct {
        std::string name;
        Found found;
        std::string path;
    } cases[] = {
        {"plain", Found::file, "plain"},             // as given, no extension added
        {"help", Found::file, "help.lvc"},
        {"my.help", Found::file, "my.help.lvc"},     // a dot does not stop the extension
        {"x.LVC", Found::file, "x.LVC"},             // as given; case kept
        {"both", Found::file, "both"},               // as given comes first
        {"lib", Found::file, root("one") + "/lib.lvc"},
        {"dup", Found::file, root("one") + "/dup.lvc"},   // first folder wins
        {"only.lvc", Found::file, root("two") + "/only.lvc"},
        {"here", Found::file, root("two") + "/here.lvc"},
        {"./lib", Found::none, ""},                   // a "/" means: only where it says
        {root("one/lib"), Found::file, root("one/lib.lvc")},
        {"folder", Found::directory, ""},
        {"dir", Found::none, ""},                     // a folder in a search folder is no file
        {"nothing", Found::none, ""},
        {"", Found::none, ""},
    };
    for (const auto& c : cases) {
        std::string path;
        EXPECT_EQ(findCardFile(c.name, folders, path), c.found) << c.name;
        if (c.found == Found::file) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
}

}  // namespace
}  // namespace lv
