#pragma once
// Ending the program from deep inside it (the usage text) without calling exit():
// the entry point catches this and returns the status, so tests can observe it.

namespace lv {

struct ProgramExit {
    int status;
};

}  // namespace lv
