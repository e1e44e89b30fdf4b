/*
 * Checks how readArguments turns the command line into the name in config.start.file, or into a
 * usage text or message with exit status 1. The fixture restores the global configuration around
 * each test, because an accepted name is written into it. Its run method calls readArguments and
 * turns the ProgramExit it may throw into a number the tests can compare. What was printed is then
 * read from the simulated machine's teletype log and screen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ProgramExit.h"
#include "shell/ConfigBlock.h"
#include "support/MemoryPcFixture.h"

namespace lv {
namespace {

// The lines carry no line ends, so they can be compared with screen rows as they are; usageText
// adds carriage return and line feed for the log.
const char* const kUsage[] = {
    "Lanternview 1.0  Hypertext help viewer",
    "Copyright (c) 2026 the Lanternview authors",
    "Usage: >lv <options> file",
    "Extension of 'lvc' assumed",
    "Options:",
    "  -s  Snow check",
    "  -ns No snow check",
    "  -m  Use monochrome colors",
    "  -a  fs bc wc tc hc lc sc ac",
    "  -c  <card keyword> Go to matching card",
    "  -n  <card number>  Go to specific card",
    "  -r  Read screen keyword and go to matching card",
    "  -d  <card number> Set default card",
    "  -h  n Sets history size to n locations",
    "  -mi Initialize mouse on entry, turn off on exit",
    "  -ma Assume mouse already on and leave on",
    "  -nm Don't use mouse",
};

class ArgumentsTest : public MemoryPcFixture {
protected:
    ArgumentsTest() { configReset(); }
    ~ArgumentsTest() override { configReset(); }

    // Runs readArguments with "lv" and args; the exit status, or -1 when it returned.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "lv");
        // The pointers lead into the strings of args, which must stay unchanged until
        // readArguments has returned.
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        try {
            readArguments(static_cast<int>(argv.size()), argv.data());
        } catch (const ProgramExit& e) {
            return e.status;
        }
        return -1;
    }

    static std::string usageText() {
        std::string text;
        for (const char* line : kUsage) text += std::string(line) + "\r\n";
        return text;
    }
};

TEST_F(ArgumentsTest, LastArgumentWithoutDashNamesTheFile) {
    // Values of options are not set apart from names: in HELP -n 5 the 5 has no dash and comes
    // last, so it is the file. With options alone the stored %1 stays.
    const struct {
        std::vector<std::string> args;
        const char* file;
    } cases[] = {
        {{"HELP"}, "HELP"},
        {{"-m", "HELP"}, "HELP"},
        {{"A", "B"}, "B"},
        {{"-n", "5", "HELP"}, "HELP"},
        {{"HELP", "-n", "5"}, "5"},
        {{"-s", "-m"}, "%1"},
        {{"-"}, "%1"},
        {{"docs/Help Files/intro.lvc"}, "docs/Help Files/intro.lvc"},
    };
    for (const auto& c : cases) {
        configReset();
        EXPECT_EQ(run(c.args), -1) << c.file;
        EXPECT_STREQ(config.start.file, c.file);
        EXPECT_EQ(std::uint16_t(config.start.flags), kRequestScreenWord);  // options change nothing
    }
    EXPECT_EQ(machine.teletypeLog(), "");
}

TEST_F(ArgumentsTest, UsageTextWhenNoFileIsNamed) {
    // An empty argument counts as a name and replaces an earlier one, so HELP followed by an empty
    // string names no file.
    const std::vector<std::string> cases[] = {{}, {""}, {"HELP", ""}, {"-s", "", "-m"}};
    for (const auto& args : cases) {
        // Each case gets a machine of its own, so that log, screen and cursor start empty. The
        // fixture's machine is put back before this one is destroyed.
        MemoryPc fresh;
        installPc(fresh);
        resetScreenGlobals();
        fresh.fillScreen(' ', 0x17);
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(fresh.teletypeLog(), usageText());
        for (int row = 0; row < 17; ++row) EXPECT_EQ(fresh.rowTrimmed(row), kUsage[row]);
        EXPECT_EQ(fresh.attrAt(2, 5), 0x17);  // no attribute of its own
        EXPECT_EQ(fresh.cursorRow(), 17);
        installPc(machine);
    }
}

TEST_F(ArgumentsTest, EmptyStoredNameGivesUsageWhenOnlyOptionsAreGiven) {
    config.start.file[0] = '\0';
    EXPECT_EQ(run({"-s"}), 1);
    EXPECT_EQ(machine.teletypeLog(), usageText());
}

TEST_F(ArgumentsTest, NameLongerThanTheFieldIsRefused) {
    const std::string fits(79, 'f');
    EXPECT_EQ(run({fits}), -1);
    EXPECT_EQ(std::string(config.start.file), fits);

    configReset();
    const ConfigBlock before = config;
    // The slash and 79 letters make 80 characters, one more than the field takes.
    const std::string tooLong = "/" + std::string(79, 'g');
    EXPECT_EQ(run({"-m", tooLong}), 1);
    EXPECT_EQ(machine.teletypeLog(),
              "File name too long (79 characters at most): " + tooLong + "\r\n");
    // The name is checked before anything is stored, so the old name is still there after the
    // refusal.
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);

    // Only the name that counts is checked: a later one replaces it.
    EXPECT_EQ(run({tooLong, "HELP"}), -1);
    EXPECT_STREQ(config.start.file, "HELP");
}

}  // namespace
}  // namespace lv
