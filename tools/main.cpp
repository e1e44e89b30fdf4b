// lvtool: builds card files from card sources, and dumps, decompiles and
// checks card files.

#include <iostream>

#include "tools/Commands.h"

int main(int argc, char** argv) {
    return lv::tool::lvtoolMain(argc, argv, std::cout, std::cerr);
}
