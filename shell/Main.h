#pragma once
// The viewer's entry point, on whatever PC is installed.

namespace lv {

// Takes the card file name from the command line, starts the viewer and runs it.
// Returns the process exit status: 1 after the usage text, 0 after a normal end or a
// start-up that failed, else the low byte of the error that ended the run.
int lvMain(int argc, char** argv);

// Every global of the viewer back at its start value, so that one run on a fresh PC
// cannot see another's state (tests and fuzzers run many). Needs an installed PC;
// what the old state held on the heap belongs to the old PC.
void viewerGlobalsReset();

}  // namespace lv
