#pragma once
// The lv command line: the card file's name and the options of the usage text.
// Options change the settings of this run only, in memory; the configuration block
// in the program file stays the default and is never written.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/ConfigBlock.h"

namespace lv {

// -mi, -ma, -nm; standard when none is given. The viewer reads it when it
// starts the mouse.
enum class MouseChoice : std::uint8_t { standard, initialise, assumeOn, none };
extern MouseChoice mouseChoice;

struct CommandLine {
    enum class Action : std::uint8_t { run, help, version, usage };
    Action action = Action::run;
    std::string problem;   // why the usage is shown; empty when nothing was named
    std::string file;      // the card file named; empty: the stored start.file
    ConfigBlock settings;  // the given stored settings with the options applied
    MouseChoice mouse = MouseChoice::standard;
};

// What argv (argv[0] is the program's name) asks for, against the stored settings.
// Changes nothing.
CommandLine readCommandLine(int argc, const char* const argv[], const ConfigBlock& stored);

// What the program prints for an action other than run, lines ending in "\n": the
// usage (after the problem, when there is one) or the version.
std::string commandLineAnswer(const CommandLine& line);
// Its exit status: 0 for help and version, 1 for the usage.
int commandLineStatus(const CommandLine& line);

// readCommandLine against `config`. A run takes its settings into `config` and
// `mouseChoice`, and its file name (the stored `config.start.file` when none is
// named) into file, which holds fileSize bytes. Anything else is written through
// the teletype and ends the program (ProgramExit), as does a name that does not fit
// file (with the status of errInvalidPath).
void readArguments(int argc, const char* const argv[], char* file, std::size_t fileSize);

// The version number of the project, for --version and the usage text.
const char* versionNumber();

// Tests: mouseChoice back to standard.
void commandLineReset();

}  // namespace lv
