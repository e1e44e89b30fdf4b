// lvtool: builds card files from card sources, and dumps, decompiles and
// checks card files.

#include <iostream>
#include <new>
#include <unistd.h>

#include "pc/HostFiles.h"
#include "tools/common/ChildGroups.h"
#include "tools/common/TempFile.h"
#include "tools/lvtool/Commands.h"

namespace {

// An allocation that fails anywhere ends the run with a message and status 1,
// the copy being written removed and no filter left running. Nothing here may
// allocate.
[[noreturn]] void outOfMemory() {
    lv::tool::tempRemoveAndStop();
    lv::tool::childGroupsKillNow();
    constexpr char kMessage[] = "lvtool: not enough memory\n";
    (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    lv::tool::tempCleanupOnSignals();
    // The card file readers and writers need files and the heap; lvtool shows
    // nothing on the viewer's screen.
    lv::HostFiles files;
    lv::installFiles(files);
    return lv::tool::lvtoolMain(argc, argv, std::cout, std::cerr);
}
