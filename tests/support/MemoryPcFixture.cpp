/*
 * Installs each test's in-memory PC before resetting the screen globals, which need one, and
 * resets them again afterwards.
 */
#include "support/MemoryPcFixture.h"

#include "screen/Video.h"
#include "screen/Viewport.h"
#include "screen/Window.h"

namespace lv {

void resetScreenGlobals() {
    vidReset();
    vpReset();
    winReset();
}

MemoryPcFixture::MemoryPcFixture() {
    installPc(machine);
    resetScreenGlobals();
}

MemoryPcFixture::~MemoryPcFixture() { resetScreenGlobals(); }

}  // namespace lv
