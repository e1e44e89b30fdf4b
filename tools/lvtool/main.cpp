// lvtool: builds card files from card sources, and dumps, decompiles and
// checks card files.

#include <iostream>

#include "pc/Pc.h"
#include "tools/common/TempFile.h"
#include "tools/common/ToolPc.h"
#include "tools/lvtool/Commands.h"

int main(int argc, char** argv) {
    lv::tool::tempCleanupOnSignals();
    lv::tool::ToolPc machine;
    lv::installPc(machine);
    return lv::tool::lvtoolMain(argc, argv, std::cout, std::cerr);
}
