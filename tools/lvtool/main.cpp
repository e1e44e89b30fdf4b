// lvtool: builds card files from card sources, and dumps, decompiles and
// checks card files.

#include <iostream>
#include <new>
#include <unistd.h>

#include "pc/Pc.h"
#include "tools/common/ChildGroups.h"
#include "tools/common/TempFile.h"
#include "tools/common/ToolPc.h"
#include "tools/lvtool/Commands.h"

namespace {

// An allocation that fails anywhere ends the run with a message and status 1,
// the copy being written removed and no filter left running. Nothing here may
// allocate.
[[noreturn]] void outOfMemory() {
    lv::tool::tempRemoveNow();
    lv::tool::childGroupsKillNow();
    constexpr char kMessage[] = "lvtool: not enough memory\n";
    (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    lv::tool::tempCleanupOnSignals();
    lv::tool::ToolPc machine;
    lv::installPc(machine);
    return lv::tool::lvtoolMain(argc, argv, std::cout, std::cerr);
}
