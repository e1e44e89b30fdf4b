#pragma once
// The lv command line: the name to open (a card file, a manual, a man page or a
// keyword of the library), words of a keyword in it, and the options of the usage
// text. Options change the settings of this run only, in memory; the configuration
// block in the program file stays the default and is never written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "setup/ConfigBlock.h"

namespace lv {

// -mi, -ma, -nm; standard when none is given. The viewer reads it when it
// starts the mouse.
enum class MouseChoice : std::uint8_t { standard, initialise, assumeOn, none };
extern MouseChoice mouseChoice;

struct CommandLine {
    enum class Action : std::uint8_t { run, help, version, usage };
    Action action = Action::run;
    std::string problem;   // why the usage is shown; empty when nothing was named
    std::string file;      // the name given; empty: the stored start.file. The section
                           // form `lv 1 ls` gives "ls(1)"
    std::string words;     // the names after the first, joined by blanks: a keyword of
                           // what file names, or with it a keyword of the library
    std::vector<std::string> later;  // those names one by one
    bool apropos = false;  // -k: every name is a word to look up in the library
    bool importOnDemand = true;   // -ni turns it off
    ConfigBlock settings;  // the given stored settings with the options applied
    MouseChoice mouse = MouseChoice::standard;
};

// What argv (argv[0] is the program's name) asks for, against the stored settings.
// Changes nothing.
CommandLine readCommandLine(int argc, const char* const argv[], const ConfigBlock& stored);

// readCommandLine against `config`. A run takes its settings into `config` and
// `mouseChoice`, its file name (the stored `config.start.file` when none is named)
// into file, which holds fileSize bytes, and the words after the name (as -c takes
// its keyword) into words. Anything else is written through the teletype and ends
// the program (ProgramExit), as do a name that does not fit file (with the status
// of errInvalidPath) and a second name that is a card file of its own (the usage).
struct NamedWords {
    std::string words;     // the later names joined, empty when there were none
    bool apropos = false;  // -k
};
NamedWords readArguments(int argc, const char* const argv[], char* file, std::size_t fileSize);


// Tests: mouseChoice back to standard, import on demand on.
void commandLineReset();

}  // namespace lv
