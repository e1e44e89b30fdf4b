/*
 * Turns the program's arguments into settings, a file name and search words. Reader works through
 * them from left to right on its own copy of the stored settings, and the first option that asks
 * for help or is wrong changes the action and ends the reading. readArguments then checks the
 * names against the file system. It either prints an answer and leaves by ProgramExit, or puts the
 * accepted line into config, mouseChoice and importOnDemand and the file name into the caller's
 * buffer. So a refused line leaves those three as they were.
 */
#include "shell/CommandLine.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "base/ErrorCodes.h"
#include "base/ProgramExit.h"
#include "cardfile/Path.h"
#include "library/ManPageName.h"
#include "pc/PcFiles.h"
#include "screen/Video.h"
#include "setup/StartRequest.h"
#include "shell/Errors.h"
#include "shell/Usage.h"
#include "shell/internal/OnDemandImport.h"

namespace lv {

MouseChoice mouseChoice = MouseChoice::standard;

// Puts back only the two switches kept outside the configuration block; config has its own
// configReset.
void commandLineReset() {
    mouseChoice = MouseChoice::standard;
    importOnDemand = true;
}

namespace {

constexpr std::uint16_t kFrameStyleBits = 0x000F;
constexpr std::int16_t kCardMax = 32767;
constexpr int kAttributeCount = 1 + kColourSetSize;   // -a: frame style and the colour set

// A whole argument as a decimal number within [low, high].
bool decimalIn(std::string_view text, int low, int high, int& value) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && !text.empty() && value >= low && value <= high;
}

// One or two hexadecimal digits.
bool hexByte(std::string_view text, std::uint8_t& value) {
    // "7" gives 0x07 and "4F" gives 0x4F. "0x" is refused too, since from_chars knows no prefix
    // and stops at the x.
    if (text.empty() || text.size() > 2) return false;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value, 16);
    return ec == std::errc() && p == end;
}

// One Reader reads one command line. i_ is the shared place in argv: read steps it from argument
// to argument, and value and attributes move it on over what an option takes. Errors are reported
// through line_.action, which the loop in read tests.
class Reader {
public:
    Reader(int argc, const char* const argv[], const ConfigBlock& stored)
        : argc_(argc), argv_(argv) {
        line_.settings = stored;
    }

    CommandLine read() {
        if (argc_ < 2) return usage("");
        bool options = true;
        std::vector<std::string> names;
        // The test of action stops at the first answer: "--help -q" gives the help, "-q --help"
        // the complaint about -q.
        for (i_ = 1; i_ < argc_ && line_.action == CommandLine::Action::run; ++i_) {
            const std::string_view arg = argv_[i_];
            // Only the first "--" is dropped; after it a name may begin with a dash, and a second
            // "--" is itself a name. A lone "-" before it goes to option and is unknown there.
            if (options && arg == "--") options = false;
            else if (options && !arg.empty() && arg[0] == '-') option(arg);
            else names.emplace_back(arg);
        }
        if (line_.action != CommandLine::Action::run) return line_;
        for (const std::string& n : names)
            if (n.empty()) return usage("");   // an empty name names nothing
        // Comes before the tests below so that -k without words gets its own message, and "-k 1
        // ls" looks up both words rather than a manual page.
        if (line_.apropos) return words(names);
        // Without a name the stored file is used; line_.file stays empty to tell readArguments so.
        if (names.empty())
            return line_.settings.start.file[0] == '\0' ? usage("") : line_;
        // "1 ls" becomes "ls(1)"; this holds for exactly two names, the first of them a section.
        if (names.size() == 2 && isManSection(names[0])) {
            line_.file = names[1] + "(" + names[0] + ")";   // as man takes `man 1 ls`
            return line_;
        }
        line_.file = names[0];
        // The first name is the file and the others form one keyword: "printf format string" looks
        // for "format string" in printf.
        line_.later.assign(names.begin() + 1, names.end());
        if (!line_.later.empty()) {
            for (const std::string& n : line_.later) line_.words += (line_.words.empty() ? "" : " ") + n;
            // The field holds 80 bytes including the closing zero, so 79 characters is the longest
            // that fits.
            if (line_.words.size() >= sizeof line_.settings.start.keyword)
                return usage("a keyword has 1 to 79 characters: " + line_.words);
            StoredStartRequest& start = line_.settings.start;
            // Replaces what -c, -n or -r asked for, wherever they stood on the line; only the
            // load-file bit survives.
            start.flags = static_cast<std::uint16_t>((start.flags & kRequestLoadFile) | kRequestKeyword);
            std::memset(start.keyword, 0, sizeof start.keyword);
            std::memcpy(start.keyword, line_.words.data(), line_.words.size());
        }
        return line_;
    }

private:
    // -k: the names are the words to look up.
    CommandLine words(const std::vector<std::string>& names) {
        if (names.empty()) return usage("-k wants the words to look up");
        for (const std::string& n : names) line_.words += (line_.words.empty() ? "" : " ") + n;
        return line_;
    }

    // Callers inside option may ignore the returned copy, because the change to line_ is what
    // stops the reading.
    CommandLine usage(std::string problem) {
        line_.action = CommandLine::Action::usage;
        line_.problem = std::move(problem);
        return line_;
    }

    // The argument after the option, which is its value whatever it looks like.
    bool value(std::string_view option, const char* wants, std::string_view& v) {
        // On failure the usage problem is already set, so the caller only has to return.
        if (i_ + 1 >= argc_) {
            usage(std::string(option) + " wants " + wants);
            return false;
        }
        v = argv_[++i_];
        return true;
    }

    bool cardValue(std::string_view option, std::int16_t& card) {
        std::string_view v;
        if (!value(option, "a card number (1 to 32767, or -1 for the last)", v)) return false;
        int n = 0;
        // The range lets in -1, which is kRequestLastCard, and 0 has to be excluded by itself.
        // kRequestKeepPosition, -2, falls below the range and cannot be given here.
        if (!decimalIn(v, -1, kCardMax, n) || n == 0) {
            usage(std::string(option) + ": '" + std::string(v) +
                  "' is not a card number (1 to 32767, or -1 for the last)");
            return false;
        }
        card = static_cast<std::int16_t>(n);
        return true;
    }

    void option(std::string_view arg) {
        ConfigBlock& s = line_.settings;
        StoredStartRequest& start = s.start;
        // -c, -n and -r each rebuild the flags from this bit alone, so the last of them on the
        // line wins.
        const auto keepLoad = static_cast<std::uint16_t>(start.flags & kRequestLoadFile);
        std::string_view v;
        std::int16_t card = 0;
        if (arg == "--help") line_.action = CommandLine::Action::help;
        else if (arg == "--version") line_.action = CommandLine::Action::version;
        else if (arg == "-s") s.snow = static_cast<std::uint16_t>((s.snow & 0xFF00) | 1);
        else if (arg == "-ns") s.snow = static_cast<std::uint16_t>(s.snow & 0xFF00);
        else if (arg == "-m") s.displaySelect = kDisplayMono;
        else if (arg == "-k") line_.apropos = true;
        else if (arg == "-ni") line_.importOnDemand = false;
        else if (arg == "-a") attributes();
        else if (arg == "-c") {
            if (!value(arg, "a keyword", v)) return;
            if (v.empty() || v.size() >= sizeof start.keyword) {
                usage("-c: a keyword has 1 to 79 characters");
                return;
            }
            start.flags = static_cast<std::uint16_t>(keepLoad | kRequestKeyword);
            // Zeroing the whole field first leaves nothing of a longer stored keyword and supplies
            // the closing zero.
            std::memset(start.keyword, 0, sizeof start.keyword);
            std::memcpy(start.keyword, v.data(), v.size());
        } else if (arg == "-n") {
            if (!cardValue(arg, card)) return;
            start.card = card;
            // With no other bit set the card number decides. From stored flags of 2, "-n 5" gives
            // flags 0 and card 5.
            start.flags = keepLoad;
        } else if (arg == "-r") {
            start.flags = static_cast<std::uint16_t>(keepLoad | kRequestScreenWord);
        } else if (arg == "-d") {
            // Unlike -n this leaves the flags alone, so a request for a keyword or the screen word
            // stays in force.
            if (cardValue(arg, card)) start.card = card;
        } else if (arg == "-h") {
            if (!value(arg, "a history size (2 to 1500)", v)) return;
            int n = 0;
            if (!decimalIn(v, kHistoryMin, kHistoryMax, n)) {
                usage("-h: '" + std::string(v) + "' is not a history size (2 to 1500)");
                return;
            }
            s.historySize = static_cast<std::int16_t>(n);
        } else if (arg == "-mi") line_.mouse = MouseChoice::initialise;
        else if (arg == "-ma") line_.mouse = MouseChoice::assumeOn;
        else if (arg == "-nm") line_.mouse = MouseChoice::none;
        else if (arg == "--screen") {
            if (value(arg, "auto, 80x25 or terminal", v)) screen(arg, v);
        } else if (arg.starts_with("--screen=")) screen("--screen", arg.substr(9));
        else usage("unknown option " + std::string(arg));
    }

    void screen(std::string_view option, std::string_view v) {
        std::uint8_t& field = line_.settings.screen;
        if (v == "auto") field = kScreenAuto;
        else if (v == "80x25") field = kScreenClassic;
        else if (v == "terminal") field = kScreenTerminal;
        else usage(std::string(option) + ": '" + std::string(v) + "' is not auto, 80x25 or terminal");
    }

    // -a fs bc wc tc hc lc sc ac: the card window's frame style and colour set.
    void attributes() {
        // i_ stands on -a and the last value at i_ + 8, which must still be below argc. With -a
        // first, that takes an argc of at least 10.
        if (i_ + kAttributeCount >= argc_) {
            usage("-a wants eight hexadecimal bytes: fs bc wc tc hc lc sc ac");
            return;
        }
        // Gathered and checked before anything is stored, so a bad byte leaves the frame style and
        // colours unchanged.
        std::uint8_t bytes[kAttributeCount];
        for (std::uint8_t& b : bytes) {
            const std::string_view v = argv_[++i_];
            if (!hexByte(v, b)) {
                usage("-a: '" + std::string(v) + "' is not a hexadecimal byte");
                return;
            }
        }
        if (bytes[0] > kFrameStyleBits) {
            // i_ is now on the eighth value, so i_ - 8 + 1 is the frame style as it was typed.
            usage("-a: frame style " + std::string(argv_[i_ - kAttributeCount + 1]) +
                  " is not 0 to F");
            return;
        }
        ConfigBlock& s = line_.settings;
        // Only the low four bits change: 0x3F03 with style 1 becomes 0x3F01, which keeps
        // save-under. The monochrome flags and colours are not touched.
        s.winFlags = static_cast<std::uint16_t>((s.winFlags & ~kFrameStyleBits) | bytes[0]);
        std::memcpy(s.colours.data(), bytes + 1, kColourSetSize);
    }

    int argc_;
    const char* const* argv_;
    int i_ = 0;
    CommandLine line_;
};

}  // namespace

CommandLine readCommandLine(int argc, const char* const argv[], const ConfigBlock& stored) {
    return Reader(argc, argv, stored).read();
}

namespace {

// A later name that is a card file as given, or with the extension: two files named.
const std::string* secondCardFile(const CommandLine& line) {
    // later is empty for -k and for a section with a page name, so neither is tested here. The
    // keyword "b" counts as a file when "b" or "b" with the extension exists.
    for (const std::string& n : line.later)
        if (pcFiles().fileKind(n.c_str()) == FileKind::file ||
            pcFiles().fileKind((n + kCardFileExt).c_str()) == FileKind::file)
            return &n;
    return nullptr;
}

}  // namespace

NamedWords readArguments(int argc, const char* const argv[], char* file, std::size_t fileSize) {
    CommandLine line = readCommandLine(argc, argv, config);
    if (line.action == CommandLine::Action::run) {
        // Done here and not in Reader, whose own tests never ask the file system about a name.
        if (const std::string* second = secondCardFile(line)) {
            line.action = CommandLine::Action::usage;
            line.problem = "one card file at a time: " + line.file + " and " + *second;
        }
    }
    if (line.action != CommandLine::Action::run) {
        const std::string text = commandLineAnswer(line);
        std::size_t start = 0;
        // Prints up to each line feed; text after the last one is not shown, so the answer has to
        // end with a line feed.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            vidTeletypeGlyphs(text.substr(start, end - start).c_str());
            vidTeletype("\r\n");
        }
        throw ProgramExit{commandLineStatus(line)};
    }
    // The line is accepted from here on. This must come before the name is worked out, which may
    // be taken from config.
    config = line.settings;
    mouseChoice = line.mouse;
    importOnDemand = line.importOnDemand;
    // A name given is held at this platform's path size; the stored field, laid out
    // in the program file, is only the default.
    const std::string name =
        line.file.empty()
            ? std::string(config.start.file, strnlen(config.start.file, sizeof config.start.file - 1))
            : line.file;
    // Equal is already too long, because the closing zero needs a byte of the buffer.
    if (name.size() >= fileSize) {
        // A cut name would open some other file, so the name is refused.
        consoleReport("File name too long", name.c_str());
        throw ProgramExit{exitStatus(errInvalidPath)};
    }
    std::memcpy(file, name.data(), name.size());
    file[name.size()] = '\0';
    // The words are those to look up with -k, else the keyword made of the later names, empty when
    // there were none.
    return {line.words, line.apropos};
}

}  // namespace lv
