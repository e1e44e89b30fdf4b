/*
 * Checks the whole command line: names, options with their values, the start request they leave in
 * the configuration, and the texts and statuses that end the program. Most tests go through run,
 * which calls readArguments, lets it fill the fixture's file buffer and turns a thrown ProgramExit
 * into its status. The results lie partly in globals, so the fixture resets these before and after
 * each test, and loops over several command lines reset them where an earlier case would show
 * through. A few tests call readCommandLine directly to see the parsed line itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ErrorCodes.h"
#include "base/ProgramExit.h"
#include "base/Version.h"
#include "shell/CommandLine.h"
#include "shell/Usage.h"
#include "support/codec/TestCards.h"
#include "support/screen/ScreenFixture.h"

namespace lv {
namespace {

// Built from versionNumber, so the expected text follows the program's version; it stands apart
// from kUsage because the other lines are fixed.
const std::string kFirstLine = std::string("Lanternview ") + versionNumber() + "  Hypertext help viewer";
const char* const kUsage[] = {
    "Copyright (c) 2026 the Lanternview authors",
    "Usage: >lv <options> file",
    "       >lv <options> [section] name [keyword...]",
    "       >lv -k words",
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
    "  -k  <words> List what the help library holds on the words",
    "  -mi Initialize mouse on entry, turn off on exit",
    "  -ma Assume mouse already on and leave on",
    "  -nm Don't use mouse",
    "  -ni Don't import installed documentation on demand",
    "  --screen auto|80x25|terminal  Screen: the terminal's for imported files",
    "  --  End of options",
    "  --help, --version  Show this text, or the version",
};

class ArgumentsTest : public ScreenFixture {
protected:
    ArgumentsTest() {
        configReset();
        commandLineReset();
    }
    ~ArgumentsTest() override {
        configReset();
        commandLineReset();
    }

    // Runs readArguments with "lv" and args; the exit status, or -1 when it returned.
    int run(std::vector<std::string> args) {
        // readArguments expects the program name first, as in main, so the tests give only what
        // follows it.
        args.insert(args.begin(), "lv");
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        try {
            readArguments(static_cast<int>(argv.size()), argv.data(), file, sizeof file);
        } catch (const ProgramExit& e) {
            // Status 0 is a proper ending, as for --version, so -1 is what tells a normal return
            // apart.
            return e.status;
        }
        return -1;
    }

    // Holds the result of the latest run, so it has to be read before the next one.
    char file[kPathMax] = {};  // the name the viewer is to open

    // The teletype log has carriage return and line feed, while commandLineAnswer returns its text
    // with plain line feeds; hence the argument.
    static std::string usageText(const std::string& newline = "\r\n") {
        std::string text = kFirstLine + newline;
        for (const char* line : kUsage) text += std::string(line) + newline;
        return text;
    }
};

// Quotes each argument so that empty ones and those with blanks can be told apart in a failure
// message: -c and an empty string give '-c' ''.
std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + ("'" + a + "'");
    return s;
}

// Each command line and the start request it leaves in the configuration block.
TEST_F(ArgumentsTest, EachCommandLineGivesItsStartRequest) {
    constexpr std::uint16_t word = kRequestScreenWord;
    constexpr std::uint16_t key = kRequestKeyword;
    // Further names become the keyword, joined by blanks, except that exactly two names starting
    // with a manual section form a page: 1 ls is ls(1), but 1 ls x looks up "ls x" in 1. After --
    // a dash means nothing, and a keyword made of names overrides an earlier -n.
    const struct {
        std::vector<std::string> args;
        const char* file;
        std::uint16_t flags;
        std::int16_t card;
        const char* keyword;
    } cases[] = {
        {{"HELP"}, "HELP", word, 0, ""},
        {{"A", "B"}, "A", key, 0, "B"},   // a keyword of A, as info takes a menu entry
        {{"coreutils", "sort", "invocation"}, "coreutils", key, 0, "sort invocation"},
        {{"1", "ls"}, "ls(1)", word, 0, ""},   // man's order: section, then page
        {{"3p", "open"}, "open(3p)", word, 0, ""},
        {{"1", "ls", "x"}, "1", key, 0, "ls x"},
        {{"docs/Help Files/intro.lvc"}, "docs/Help Files/intro.lvc", word, 0, ""},
        {{"-s", "-m"}, "%1", word, 0, ""},   // no name: the stored one
        {{"-c", "paging", "HELP"}, "HELP", key, 0, "paging"},
        {{"HELP", "-c", "paging"}, "HELP", key, 0, "paging"},
        {{"-c", "HELP", "x"}, "x", key, 0, "HELP"},   // the value is never the name
        {{"-n", "5", "HELP"}, "HELP", 0, 5, ""},
        {{"HELP", "-n", "-1"}, "HELP", 0, -1, ""},
        {{"-d", "3", "HELP"}, "HELP", word, 3, ""},
        {{"-c", "k", "-d", "7", "HELP"}, "HELP", key, 7, "k"},
        {{"-c", "k", "-n", "2", "HELP"}, "HELP", 0, 2, "k"},   // the last choice counts
        {{"-n", "2", "-c", "k", "HELP"}, "HELP", key, 2, "k"},
        {{"-c", "k", "-r", "HELP"}, "HELP", word, 0, "k"},   // kept, but not looked up
        {{"--", "-x"}, "-x", word, 0, ""},
        {{"-n", "4", "--", "-c", "HELP"}, "-c", key, 4, "HELP"},
        {{"-c", "--", "HELP"}, "HELP", key, 0, "--"},
    };
    for (const auto& c : cases) {
        // Needed for each case, because fields that a command line does not mention keep their old
        // values.
        configReset();
        EXPECT_EQ(run(c.args), -1) << joined(c.args);
        EXPECT_STREQ(file, c.file) << joined(c.args);
        EXPECT_EQ(int{config.start.flags}, c.flags) << joined(c.args);
        EXPECT_EQ(int{config.start.card}, c.card) << joined(c.args);
        EXPECT_STREQ(config.start.keyword, c.keyword) << joined(c.args);
    }
    EXPECT_EQ(machine.teletypeLog(), "");
}

TEST_F(ArgumentsTest, StoredLoadRequestIsKeptByTheStartOptions) {
    // The load request is a flag of its own beside the choice of what to look up. -c replaces the
    // screen word with the keyword and leaves the load flag set.
    config.start.flags = kRequestLoadFile | kRequestScreenWord;
    EXPECT_EQ(run({"-c", "k", "HELP"}), -1);
    EXPECT_EQ(int{config.start.flags}, kRequestLoadFile | kRequestKeyword);
}

TEST_F(ArgumentsTest, OptionsSetTheDisplayHistoryAndMouseOfThisRun) {
    const ConfigBlock stored = config;
    // 1500 is the largest history size accepted, and 2 in the next run is the smallest.
    EXPECT_EQ(run({"-s", "-m", "-h", "1500", "-ma", "HELP"}), -1);
    EXPECT_EQ(int{config.snow}, 1);
    EXPECT_EQ(int{config.displaySelect}, kDisplayMono);
    EXPECT_EQ(int{config.historySize}, 1500);
    EXPECT_EQ(mouseChoice, MouseChoice::assumeOn);
    EXPECT_EQ(config.colours, stored.colours);

    configReset();
    // Only the low byte is the switch that -ns clears; the high byte has to survive, so 0x0101
    // becomes 0x0100.
    config.snow = 0x0101;
    // Of two mouse options the later one counts, here -mi over -nm.
    EXPECT_EQ(run({"-ns", "-h", "2", "-nm", "-mi", "HELP"}), -1);
    EXPECT_EQ(int{config.snow}, 0x0100);
    EXPECT_EQ(int{config.historySize}, 2);
    EXPECT_EQ(mouseChoice, MouseChoice::initialise);

    configReset();
    // The first of the eight values is the frame style and goes into the low four bits of
    // winFlags; the other seven fill the colours in order. They are hexadecimal in either case,
    // with one or two digits.
    EXPECT_EQ(run({"-a", "1", "1F", "2e", "0", "70", "3F", "7b", "ff", "HELP"}), -1);
    EXPECT_EQ(int{config.winFlags}, (stored.winFlags & 0xFFF0) | 1);
    EXPECT_EQ(config.colours, (ConfigColours{0x1F, 0x2E, 0x00, 0x70, 0x3F, 0x7B, 0xFF}));
    // -a changes the colour display's settings only, and the monochrome set stays as stored.
    EXPECT_EQ(config.monoColours, stored.monoColours);
    EXPECT_EQ(int{config.monoWinFlags}, int{stored.monoWinFlags});
}

TEST_F(ArgumentsTest, BadCommandLineNamesTheProblemAboveTheUsage) {
    // The history cases sit just outside the range of 2 to 1500. In the last case 10 is a valid
    // hexadecimal byte, 16, but a frame style has to fit in four bits.
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"-x", "HELP"}, "unknown option -x"},
        {{"-", "HELP"}, "unknown option -"},
        {{"-h"}, "-h wants a history size (2 to 1500)"},
        {{"-h", "1", "HELP"}, "-h: '1' is not a history size (2 to 1500)"},
        {{"-h", "1501", "HELP"}, "-h: '1501' is not a history size (2 to 1500)"},
        {{"-n", "x", "HELP"}, "-n: 'x' is not a card number (1 to 32767, or -1 for the last)"},
        {{"-n", "0", "HELP"}, "-n: '0' is not a card number (1 to 32767, or -1 for the last)"},
        {{"-d", "32768", "HELP"}, "-d: '32768' is not a card number (1 to 32767, or -1 for the last)"},
        {{"HELP", "-n"}, "-n wants a card number (1 to 32767, or -1 for the last)"},
        {{"-c", "", "HELP"}, "-c: a keyword has 1 to 79 characters"},
        {{"-c", std::string(80, 'k'), "HELP"}, "-c: a keyword has 1 to 79 characters"},
        {{"-a", "1", "2", "3", "4", "5", "6", "7"}, "-a wants eight hexadecimal bytes: fs bc wc tc hc lc sc ac"},
        {{"-a", "1", "2", "3", "4", "zz", "6", "7", "8", "HELP"}, "-a: 'zz' is not a hexadecimal byte"},
        {{"-a", "1", "2", "3", "4", "100", "6", "7", "8", "HELP"}, "-a: '100' is not a hexadecimal byte"},
        {{"-a", "10", "2", "3", "4", "5", "6", "7", "8", "HELP"}, "-a: frame style 10 is not 0 to F"},
    };
    for (const auto& c : cases) {
        MemoryPc fresh;
        installPc(fresh);
        resetScreenGlobals();
        configReset();
        const ConfigBlock before = config;
        EXPECT_EQ(run(c.args), 1) << joined(c.args);
        EXPECT_EQ(fresh.teletypeLog(), std::string("lv: ") + c.problem + "\r\n" + usageText());
        // The whole command line is checked before any of it is applied, so even the good values
        // ahead of a bad one leave no trace in the block.
        EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0) << "nothing applied";
        installPc(machine);
    }
}

TEST_F(ArgumentsTest, UsageTextWhenNoFileIsNamed) {
    // An empty name asks for the usage even next to a proper one, and so does an empty command
    // line, although a stored name exists.
    const std::vector<std::string> cases[] = {{}, {""}, {"HELP", ""}, {"-s", "", "-m"}};
    for (const auto& args : cases) {
        MemoryPc fresh;
        installPc(fresh);
        resetScreenGlobals();
        fresh.fillScreen(' ', 0x17);
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(fresh.teletypeLog(), usageText());
        EXPECT_EQ(fresh.rowTrimmed(0), kFirstLine);
        // The first line and the 23 of kUsage make 24, so row n shows kUsage[n - 1] and the cursor
        // ends on row 24, the last of a 25-row screen. One more line would scroll the first one
        // away.
        const int lines = static_cast<int>(std::size(kUsage)) + 1;
        for (int row = 1; row < lines; ++row) EXPECT_EQ(fresh.rowTrimmed(row), kUsage[row - 1]);
        EXPECT_EQ(fresh.attrAt(2, 5), 0x17);  // no attribute of its own
        EXPECT_EQ(fresh.cursorRow(), lines);
        installPc(machine);
    }
}

TEST_F(ArgumentsTest, EmptyStoredNameGivesUsageWhenOnlyOptionsAreGiven) {
    // With options alone the stored name would be opened, so clearing it leaves nothing to open.
    config.start.file[0] = '\0';
    EXPECT_EQ(run({"-s"}), 1);
    EXPECT_EQ(machine.teletypeLog(), usageText());
}

// These two end the program by request and not by error, hence status 0. Parsing stops being
// strict once one is met: the unknown -x after --help is no error.
TEST_F(ArgumentsTest, HelpAndVersionAnswerWithStatusZero) {
    const struct {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{"--help"}, usageText("\n")},
        {{"HELP", "-n", "3", "--help", "-x"}, usageText("\n")},   // whatever follows
        {{"--version"}, std::string("lv (Lanternview) ") + versionNumber() + "\n"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"lv"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        // Called directly because run gives back only the status, and the text is wanted before
        // the teletype turns its line feeds into carriage return and line feed.
        const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data(), config);
        EXPECT_EQ(commandLineAnswer(line), c.text) << joined(c.args);
        EXPECT_EQ(commandLineStatus(line), 0);
    }
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(machine.teletypeLog(), std::string("lv (Lanternview) ") + versionNumber() + "\r\n");
}

TEST_F(ArgumentsTest, ANameOfAnyPathLengthIsTakenAndTheStoredDefaultStays) {
    const ConfigBlock before = config;
    // This is 456 characters long, far beyond the 79 that the configuration's name field was
    // limited to, so the name has to travel in the file buffer.
    const std::string longPath = "/" + std::string(200, 'd') + "/" + std::string(250, 'n') + ".lvc";
    EXPECT_EQ(run({longPath}), -1);
    EXPECT_EQ(std::string(file), longPath);
    // Comparing the whole block shows that the name was not stored there as well, not even cut
    // short.
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);

    // The longest name that fits, as the terminating zero takes the last place of the buffer.
    const std::string fits(kPathMax - 1, 'f');
    EXPECT_EQ(run({fits}), -1);
    EXPECT_EQ(std::string(file), fits);
}

TEST_F(ArgumentsTest, ANameBeyondThePathSizeIsRefusedWithTheInvalidPathStatus) {
    const std::string tooLong = "/" + std::string(kPathMax, 'g');
    // Statuses from 256 on carry an error code, which keeps this apart from the 1 of a usage
    // error; the message comes without the usage text.
    EXPECT_EQ(run({"-m", tooLong}), 256 + errInvalidPath);
    EXPECT_EQ(machine.teletypeLog(), "File name too long: " + tooLong + "\r\n");
}

TEST_F(ArgumentsTest, MinusKTakesEveryNameAsAWordToLookUp) {
    // The names are joined with a blank into words, and none of them is taken as the file.
    // readArguments then returns normally, so the lookup itself is left to its caller.
    std::vector<const char*> argv{"lv", "-k", "numeric", "sort"};
    const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data(), config);
    EXPECT_TRUE(line.apropos);
    EXPECT_EQ(line.words, "numeric sort");
    EXPECT_EQ(run({"-k", "numeric", "sort"}), -1);
}

// A second name that is a card file of its own, or a keyword beyond the request's
// buffer, is a usage error, not a keyword that finds nothing.
TEST_F(ArgumentsTest, TwoCardFilesOrALongKeywordAreUsageErrors) {
    // The files must really exist, because a second name is refused as a card file only when one
    // is found; otherwise it would be a keyword, like B in A B.
    test::TempDir folder;
    const std::string a = test::writeBytes({1}, folder.path(), "a.lvc");
    // Named without its extension while b.lvc is what lies on the disk, so the assumed extension
    // has to be tried in this check too.
    const std::string b = folder.file("b");
    test::writeBytes({1}, folder.path(), "b.lvc");
    // The two words of 40 letters are each short enough, but joined with a blank they make 81
    // characters, over the limit of 79. The first name need not exist for the second to be
    // refused, as HELP shows.
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{a, b}, "one card file at a time: " + a + " and " + b},
        {{"HELP", a}, "one card file at a time: HELP and " + a},
        {{"HELP", std::string(40, 'w'), std::string(40, 'w')},
         "a keyword has 1 to 79 characters: " + std::string(40, 'w') + " " + std::string(40, 'w')},
        {{"-k"}, "-k wants the words to look up"},
    };
    for (const auto& c : cases) {
        MemoryPc fresh;
        installPc(fresh);
        resetScreenGlobals();
        EXPECT_EQ(run(c.args), 1) << joined(c.args);
        EXPECT_EQ(fresh.teletypeLog(), "lv: " + c.problem + "\r\n" + usageText()) << joined(c.args);
        installPc(machine);
    }
}

}  // namespace
}  // namespace lv
