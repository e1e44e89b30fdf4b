#pragma once
// The PC the viewer runs on, in the parts its callers take: files and heap
// (PcFiles), the display (PcScreen) and input (PcInput). Everything above these
// interfaces is the same on every PC. MemoryPc (tests) is a whole Pc; the lv
// program installs TerminalPc for the display and input beside HostFiles.

#include "pc/PcFiles.h"
#include "pc/PcInput.h"
#include "pc/PcScreen.h"

namespace lv {

class Pc : public PcFiles, public PcScreen, public PcInput {};

void installPc(PcFiles& files, PcScreen& screen, PcInput& input);
inline void installPc(Pc& machine) { installPc(machine, machine, machine); }

}  // namespace lv
