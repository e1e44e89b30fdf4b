// A file written a piece at a time, as decompile writes its source: whole and
// in order once written, and nothing left, neither the file nor its copy, when
// making a piece fails or the folder is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pc/TempFiles.h"
#include "tools/common/FileIo.h"

namespace lv::tool {
namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

TEST(FileWrite, PiecesMakeTheFileInOrderOrLeaveNothing) {
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        bool failAfter;  // making the piece after the last throws
        const char* folder;
        bool written;
    } cases[] = {
        {"pieces",
         {"@title t\n", "", "@card a\n", std::string(200000, 'x') + "\n"},
         false,
         "",
         true},
        {"none", {}, false, "", true},
        {"a piece that cannot be made", {"@title t\n", "@card a\n"}, true, "", false},
        {"a missing folder", {"x"}, false, "missing/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.file(std::string(c.folder) + "s.lvs");
        std::string reason;
        const auto pieces = [&](const std::function<void(std::string_view)>& put) {
            for (const auto& p : c.pieces) put(p);
            if (c.failAfter) throw std::runtime_error("no piece");
        };
        bool written = false;
        try {
            written = fileWriteReplacing(path, pieces, reason);
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.failAfter);
        }
        EXPECT_EQ(written, c.written) << reason;
        std::string text, whole;
        for (const auto& p : c.pieces) whole += p;
        if (c.written) {
            ASSERT_TRUE(fileRead(path, text, reason)) << reason;
            EXPECT_EQ(text, whole);
            EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"s.lvs"});
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_TRUE(namesIn(dir.path()).empty());  // no copy left beside it
        }
    }
}

}  // namespace
}  // namespace lv::tool
