/*
 * Takes the heap from malloc, asking one byte when given zero.
 */
#include "pc/HostFiles.h"

#include <cstdlib>

namespace lv {

void* HostFiles::heapAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }

void HostFiles::heapFree(void* block) { std::free(block); }

}  // namespace lv
