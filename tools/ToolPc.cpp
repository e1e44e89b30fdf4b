/*
 * Backs the colour and mono screen segments with one zeroed buffer and takes heap blocks from
 * malloc.
 */
#include "tools/ToolPc.h"

#include <cstdlib>

namespace lv::tool {

ToolPc::ToolPc() : screen_(kSegmentBytes, 0) {}

std::uint8_t* ToolPc::segment(std::uint16_t seg) {
    return seg == kColourSegment || seg == kMonoSegment ? screen_.data() : nullptr;
}

// malloc(0) may return null, so zero bytes become one.
void* ToolPc::heapAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }

void ToolPc::heapFree(void* block) { std::free(block); }

}  // namespace lv::tool
