/*
 * Keeps the program's input by pointer without owning it, so the object must outlive its use.
 */
#include "pc/PcInput.h"

#include <cassert>

namespace lv {

namespace {
PcInput* installed = nullptr;
}

PcInput& pcInput() {
    assert(installed && "no PcInput installed");
    return *installed;
}

void installInput(PcInput& input) { installed = &input; }

}  // namespace lv
