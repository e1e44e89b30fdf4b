/*
 * Resets the screen globals before and after each test; the base constructor has already installed
 * the PC they need.
 */
#include "support/screen/ScreenFixture.h"

#include "screen/Video.h"
#include "screen/Viewport.h"
#include "screen/Window.h"

namespace lv {

void resetScreenGlobals() {
    vidReset();
    vpReset();
    winReset();
}

ScreenFixture::ScreenFixture() { resetScreenGlobals(); }

ScreenFixture::~ScreenFixture() { resetScreenGlobals(); }

}  // namespace lv
