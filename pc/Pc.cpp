/*
 * Holds a non-owning pointer, so the installed machine must outlive its use.
 */
#include "pc/Pc.h"

#include <cassert>

namespace lv {

namespace {
Pc* installed = nullptr;
}

Pc& pc() {
    assert(installed && "no PC installed");
    return *installed;
}

void installPc(Pc& machine) { installed = &machine; }

}  // namespace lv
