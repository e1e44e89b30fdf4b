/*
 * Installs the fixture's machine before any derived fixture's constructor body runs.
 */
#include "support/pc/MemoryPcFixture.h"

namespace lv {

MemoryPcFixture::MemoryPcFixture() { installPc(machine); }

}  // namespace lv
