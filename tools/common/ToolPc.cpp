/*
 * One zeroed buffer serves both screen segments; any other segment gives null.
 */
#include "tools/common/ToolPc.h"

namespace lv::tool {

ToolPc::ToolPc() : screen_(kSegmentBytes, 0) {}

std::uint8_t* ToolPc::segment(std::uint16_t seg) {
    return seg == kColourSegment || seg == kMonoSegment ? screen_.data() : nullptr;
}

}  // namespace lv::tool
