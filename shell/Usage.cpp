/*
 * Builds the text and exit status for command lines that are answered without running the viewer.
 * Both functions only read the parsed CommandLine; printing is left to the caller.
 */
#include "shell/Usage.h"

#include <string>

#include "base/Version.h"

namespace lv {

namespace {

// Display text only: options are not parsed from it, so a changed option needs its line changed
// here too. The lines carry no "\n", which commandLineAnswer adds to each.
constexpr const char* kUsageLines[] = {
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

}  // namespace

// Gives an empty string for run. Every action but version and run gets the full usage text, with
// the problem, if there is one, on a line before it.
std::string commandLineAnswer(const CommandLine& line) {
    using Action = CommandLine::Action;
    if (line.action == Action::version) return std::string("lv (Lanternview) ") + versionNumber() + "\n";
    if (line.action == Action::run) return "";
    std::string text;
    if (!line.problem.empty()) text = "lv: " + line.problem + "\n";
    text += std::string("Lanternview ") + versionNumber() + "  Hypertext help viewer\n";
    for (const char* l : kUsageLines) text += std::string(l) + "\n";
    return text;
}

// Only usage gives 1, so run counts as 0 like help and version.
int commandLineStatus(const CommandLine& line) {
    return line.action == CommandLine::Action::usage ? 1 : 0;
}

}  // namespace lv
