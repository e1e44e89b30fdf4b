/*
 * Passes heap calls to malloc and free, raising zero bytes to one.
 */
#include "pc/HostPc.h"

#include <cstdlib>

namespace lv {

void* HostPc::heapAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }

void HostPc::heapFree(void* block) { std::free(block); }

}  // namespace lv
