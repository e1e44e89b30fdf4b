#pragma once
// What lv answers without opening the terminal: the usage text, the version.

#include <string>

#include "shell/CommandLine.h"

namespace lv {

// What the program prints for an action other than run, lines ending in "\n": the
// usage (after the problem, when there is one) or the version.
std::string commandLineAnswer(const CommandLine& line);
// Its exit status: 0 for help and version, 1 for the usage.
int commandLineStatus(const CommandLine& line);

}  // namespace lv
