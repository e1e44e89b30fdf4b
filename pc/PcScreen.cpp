/*
 * Hands out the installed display; asking before installScreen trips the assert unless NDEBUG is
 * defined.
 */
#include "pc/PcScreen.h"

#include <cassert>

namespace lv {

namespace {
PcScreen* installed = nullptr;
}

PcScreen& pcScreen() {
    assert(installed && "no PcScreen installed");
    return *installed;
}

void installScreen(PcScreen& screen) { installed = &screen; }

}  // namespace lv
