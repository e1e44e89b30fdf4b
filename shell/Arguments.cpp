#include <cstring>

#include "base/ProgramExit.h"
#include "screen/Video.h"
#include "shell/ConfigBlock.h"
#include "shell/Errors.h"

namespace lv {

namespace {

constexpr const char* usageLines[] = {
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

}  // namespace

void printUsage() {
    for (const char* line : usageLines) {
        vidTeletype(line);
        vidTeletype("\r\n");
    }
    throw ProgramExit{1};
}

void readArguments(int argc, const char* const argv[]) {
    if (argc < 2) printUsage();

    // Options are listed in the usage text but none is acted on: every argument
    // beginning with "-" is skipped, and the last other one names the card file.
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') name = argv[i];

    if (name) {
        if (std::strlen(name) >= sizeof config.start.file) {
            // The field is laid out in the program file; a cut name would open some
            // other file, so the name is refused.
            consoleReport("File name too long (79 characters at most)", name);
            throw ProgramExit{1};
        }
        std::strcpy(config.start.file, name);
    }
    if (config.start.file[0] == '\0') printUsage();
}

}  // namespace lv
