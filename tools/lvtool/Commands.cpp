/*
 * Runs the lvtool command line off one table. lvtoolMain answers help and version requests itself,
 * then finds the row named by the first argument, fills an Args and calls the row's function,
 * whose result becomes the exit status. Rows with ownArgs set get their words unparsed. The others
 * pass through parseArgs first, which accepts the options the row's flags allow and insists on
 * exactly one positional argument, so their functions can read positional[0] without a check.
 */
#include "tools/lvtool/Commands.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "base/Cp437.h"
#include "base/Version.h"
#include "library/LibrarySearch.h"
#include "tools/common/FileIo.h"
#include "tools/common/MessageText.h"
#include "tools/config/ConfigTool.h"
#include "tools/import/ImportCommand.h"
#include "tools/inspect/Check.h"
#include "tools/inspect/Decompile.h"
#include "tools/inspect/Dump.h"
#include "tools/source/Build.h"

namespace lv::tool {
namespace {

constexpr int kUsageError = 2;

// words is filled for whichever command runs; the other fields are set by parseArgs alone, so a
// command with ownArgs finds them at their defaults.
struct Args {
    std::vector<std::string> words;       // everything after the command's name
    std::vector<std::string> positional;
    std::string output;       // -o
    // -1 stands for no --card given. It cannot clash with a given number, since parseArgs refuses
    // values below 1.
    long card = -1;           // --card N, 1-based
    bool warningsAsErrors = false;  // --werror
};

// The rows of kCommands fill these members by position, so a member added or moved here means
// changing the rows as well. The three takes flags matter to parseArgs only, and so have no effect
// where ownArgs is set.
struct Command {
    const char* name;
    const char* usage;        // after "lvtool NAME "
    const char* summary;
    bool takesOutput;
    bool takesCard;
    bool takesWerror;
    bool ownArgs;             // reads its words itself
    int (*run)(const Args&, std::ostream& out, std::ostream& err);
};

int runBuild(const Args& a, std::ostream&, std::ostream& err) {
    return buildCommand(a.positional[0], a.output, a.warningsAsErrors, err);
}

int runDump(const Args& a, std::ostream& out, std::ostream& err) {
    return dumpCommand(cardFileName(a.positional[0]), a.card, out, err);
}

int runDecompile(const Args& a, std::ostream&, std::ostream& err) {
    return decompileCommand(cardFileName(a.positional[0]), a.output, err);
}

int runCheck(const Args& a, std::ostream& out, std::ostream& err) {
    return checkCommand(cardFileName(a.positional[0]), out, err);
}

int runConfig(const Args& a, std::ostream& out, std::ostream& err) {
    return configCommand(a.words, out, err);
}

int runImport(const Args& a, std::ostream& out, std::ostream& err) {
    return import::importCommand(a.words, out, err);
}

int runIndex(const Args& a, std::ostream& out, std::ostream& err) {
    return import::indexCommand(a.words, out, err);
}

// One match a line, fields divided by tabs: the word, where it is, the card file
// and the keyword it opens at, the description; UTF-8.
int runApropos(const Args& a, std::ostream& out, std::ostream& err) {
    std::string words;
    for (const std::string& w : a.words) {
        // A lone "-" is refused here too, whereas parseArgs takes it as a positional argument.
        if (!w.empty() && w[0] == '-') {
            err << "usage: lvtool apropos WORDS\n";
            return kUsageError;
        }
        words += (words.empty() ? "" : " ") + w;
    }
    // Arguments that are all empty strings end here as well, because joining them adds no blank
    // while words is still empty.
    if (words.empty()) {
        err << "usage: lvtool apropos WORDS\n";
        return kUsageError;
    }
    const AproposAnswer answer = libraryApropos(words, SIZE_MAX);
    // Converts byte by byte; r.path is the one field below that is written without it.
    const auto utf8 = [](const std::string& cp437) {
        std::string s;
        for (const char c : cp437) s += cp437Utf8(static_cast<std::uint8_t>(c));
        return s;
    };
    for (const AproposResult& r : answer.results)
        out << utf8(r.word) << '\t' << utf8(r.label) << '\t' << r.path << '\t' << utf8(r.keyword)
            << '\t' << utf8(r.description) << '\n';
    for (const std::string& f : answer.unreadable)
        err << "lvtool apropos: the library index of " << escapeControls(f)
            << " cannot be read: lvtool index mends it\n";
    // An unreadable index is reported but does not touch the status: matches from the other files
    // still give 0, and no match gives 1.
    return answer.results.empty() ? 1 : 0;
}

// The rows appear in the usage text in this order. The four booleans are takesOutput, takesCard,
// takesWerror and ownArgs: true, false, true, false for build lets -o and --werror through,
// refuses --card and leaves the parsing to parseArgs. A second line within a summary starts with
// six blanks to line up with the indent that usage() prints.
const Command kCommands[] = {
    {"build", "SOURCE [-o FILE] [--werror]",
     "compile a card source into a card file; FILE defaults to SOURCE with .lvc;\n"
     "      --werror: a warning fails the build too",
     true, false, true, false, runBuild},
    {"dump", "FILE [--card N]",
     "show the headers, button bar, cards with their links, keywords and card text", false, true,
     false, false, runDump},
    {"decompile", "FILE [-o SOURCE]",
     "write a source that builds back to the same bytes; SOURCE defaults to FILE\n"
     "      with .lvs",
     true, false, false, false, runDecompile},
    {"check", "FILE", "validate every structure of a card file; list each problem; exit 1 if any",
     false, false, false, false, runCheck},
    {"config", kConfigUsage,
     "show or rewrite the settings in the configuration block of an lv program\n"
     "      (lvtool config --help lists them)",
     false, false, false, true, runConfig},
    {"import", import::kImportUsage,
     "read installed documentation into card files of the help library\n"
     "      (lvtool import --help)",
     false, false, false, true, runImport},
    {"index", "[--into DIR]",
     "bring the help library's index up to date with its card files (every import does)", false,
     false, false, true, runIndex},
    {"apropos", "WORDS",
     "list what the help library holds on the words, one match a line: word, where,\n"
     "      card file, keyword, description, divided by tabs; exit 1 if none",
     false, false, false, true, runApropos},
};

// Serves both as the answer to --help, on out, and as the text after a missing or unknown command,
// on err.
void usage(std::ostream& out) {
    out << "usage: lvtool COMMAND ARGUMENTS\n\n";
    for (const auto& c : kCommands) {
        out << "  lvtool " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    }
    out << "  lvtool --help\n      this text (lvtool COMMAND --help: that command's line)\n"
           "  lvtool --version\n      the version\n"
           "\nExit status: 0 done, 1 errors (printed on standard error), 2 a usage error.\n"
           "The card source format and the commands are described in lvtool(1).\n";
}

// Options and the file name may come in either order, and a repeated option overwrites its earlier
// value. Reading starts at 2, past the program and the command name. After a false return a may be
// partly filled.
bool parseArgs(const Command& c, int argc, char** argv, Args& a, std::ostream& err) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // The next argument is taken as the file name whatever it looks like, so "-o --werror"
        // names a file "--werror". If the row does not take -o, the test fails and the argument
        // ends up as an unknown option.
        if (arg == "-o" && c.takesOutput) {
            if (++i == argc) {
                err << "lvtool " << c.name << ": -o wants a file name\n";
                return false;
            }
            a.output = argv[i];
        } else if (arg == "--card" && c.takesCard) {
            char* end = nullptr;
            // The order matters: argv[i] is read only once i is known to be in range, and end is
            // looked at only after strtol has set it. "12x" fails because end stops at the x, an
            // empty string because it converts to 0.
            if (++i == argc || (a.card = std::strtol(argv[i], &end, 10), *end != 0) || a.card < 1) {
                err << "lvtool " << c.name << ": --card wants a card number from 1\n";
                return false;
            }
        } else if (arg == "--werror" && c.takesWerror) {
            a.warningsAsErrors = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "lvtool " << c.name << ": unknown option " << escapeControls(arg) << '\n';
            return false;
        } else {
            a.positional.push_back(arg);
        }
    }
    if (a.positional.size() != 1) {
        err << "usage: lvtool " << c.name << ' ' << c.usage << '\n';
        return false;
    }
    return true;
}

}  // namespace

int lvtoolMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) {
        usage(err);
        return kUsageError;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        usage(out);
        return 0;
    }
    if (name == "--version") {
        out << "lvtool (Lanternview) " << versionNumber() << '\n';
        return 0;
    }
    for (const auto& c : kCommands) {
        if (name != c.name) continue;
        Args a;
        // With nothing after the command name the range is empty, and so is words.
        a.words.assign(argv + 2, argv + argc);
        if (!c.ownArgs) {
            // Help is looked for before parseArgs sees the words, so "lvtool build --bogus --help"
            // prints the usage line and returns 0 instead of failing on the unknown option.
            for (const auto& w : a.words) {
                if (w != "--help" && w != "-h") continue;
                out << "usage: lvtool " << c.name << ' ' << c.usage << "\n      " << c.summary
                    << '\n';
                return 0;
            }
            if (!parseArgs(c, argc, argv, a, err)) return kUsageError;
        }
        try {
            return c.run(a, out, err);
        } catch (const std::exception& e) {
            // Nothing the input can cause ends here; a failure of the machine might.
            err << "lvtool " << c.name << ": " << escapeControls(e.what()) << '\n';
            return 1;
        }
    }
    err << "lvtool: unknown command '" << escapeControls(name) << "'\n";
    usage(err);
    return kUsageError;
}

}  // namespace lv::tool
