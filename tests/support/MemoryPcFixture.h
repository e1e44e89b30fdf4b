#pragma once
// A test fixture with a fresh MemoryPc installed as the PC and the screen
// globals (video, viewport, window stack) back at their start values.

#include <gtest/gtest.h>

#include "pc/MemoryPc.h"

namespace lv {

// Video, viewport and window stack globals back to their start values; needs
// an installed PC. The window stack is forgotten, not freed.
void resetScreenGlobals();

class MemoryPcFixture : public ::testing::Test {
protected:
    MemoryPcFixture();
    ~MemoryPcFixture() override;

    MemoryPc machine;
};

}  // namespace lv
