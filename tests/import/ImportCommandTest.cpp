// lvtool import as a user meets it: its help and its errors.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/codec/TestCards.h"
#include "support/pc/MemoryPcFixture.h"
#include "tools/import/ImportCommand.h"

namespace lv::import {
namespace {

class ImportCommand : public MemoryPcFixture {
protected:
    int run(std::vector<std::string> words) {
        out_.str("");
        err_.str("");
        return importCommand(words, out_, err_);
    }

    lv::test::TempDir dir_;
    std::ostringstream out_, err_;
};

// Each format's help names every option its reader takes; the overview names them all.
TEST_F(ImportCommand, HelpDescribesEveryOption) {
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> options;
    } cases[] = {
        {{"info", "--help"}, {"-o OUT.lvc", "--into DIR", "--all", "--help"}},
        {{"man", "-h"}, {"-o OUT.lvc", "--into DIR", "--all", "SECTION", "--help"}},
        {{"md", "--help"}, {"-o OUT.lvc", "-o FOLDER", "--help"}},
        {{"--help"},
         {"info", "man", "md", "-o OUT.lvc", "-o FOLDER", "--into DIR", "--all", "--system", "--root DIR", "--help"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.words), 0) << c.words[0];
        EXPECT_EQ(err_.str(), "");
        for (const auto& o : c.options) EXPECT_NE(out_.str().find(o), std::string::npos) << c.words[0] << ": " << o;
    }
    run({"md", "--help"});
    EXPECT_EQ(out_.str().find("--into"), std::string::npos) << "md has no library to write into";
}

// The folder named by -o is checked before any work, and said to be missing as such.
TEST_F(ImportCommand, AMissingOutputFolderIsNamed) {
    const std::string missing = dir_.file("no/such");
    for (const char* source : {"p.1", "m.info", "r.md"}) std::ofstream(dir_.file(source)) << "text\n";
    const struct {
        const char* format;
        const char* source;
    } cases[] = {{"man", "p.1"}, {"info", "m.info"}, {"md", "r.md"}};
    for (const auto& c : cases) {
        EXPECT_EQ(run({c.format, dir_.file(c.source), "-o", missing + "/x.lvc"}), 1) << c.format;
        EXPECT_EQ(out_.str(), "");
        EXPECT_EQ(err_.str(), std::string("lvtool import ") + c.format + ": x.lvc: the folder " + missing +
                                  " does not exist\n");
    }
}

}  // namespace
}  // namespace lv::import
