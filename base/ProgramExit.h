#pragma once
// Ending the program from deep inside it (the usage text) without calling exit():
// the entry point catches this and returns the status, so tests can observe it.

#include <cstdint>

#include "base/ErrorCodes.h"

namespace lv {

struct ProgramExit {
    int status;
};

// The exit status of a run that ended with an error: the low 8 bits of its code, so
// every code has its own status, none of them 0 or the 1 of a bad command line.
constexpr int exitStatus(Status code) { return static_cast<std::uint8_t>(code); }

}  // namespace lv
