#pragma once
// A test fixture with a fresh MemoryPc installed as the PC and the screen
// globals (video, viewport, window stack) back at their start values.

#include "support/pc/MemoryPcFixture.h"

namespace lv {

// Video, viewport and window stack globals back to their start values; needs
// an installed PC. The window stack is forgotten, not freed.
void resetScreenGlobals();

class ScreenFixture : public MemoryPcFixture {
protected:
    ScreenFixture();
    ~ScreenFixture() override;
};

}  // namespace lv
