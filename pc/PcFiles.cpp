/*
 * Holds the one PcFiles that pcFiles() hands out; installing another replaces it.
 */
#include "pc/PcFiles.h"

#include <cassert>

namespace lv {

namespace {
PcFiles* installed = nullptr;
}

PcFiles& pcFiles() {
    assert(installed && "no PcFiles installed");
    return *installed;
}

void installFiles(PcFiles& files) { installed = &files; }

}  // namespace lv
