#pragma once
// The PC lvtool runs the viewer's card file readers on: real files and heap, and
// no screen or keyboard (lvtool shows nothing through the viewer's screen).
// lvtool's main installs it; tests run the commands on their MemoryPc.

#include <cstdint>
#include <vector>

#include "pc/HostPc.h"
#include "pc/Pc.h"

namespace lv::tool {

class ToolPc : public HostPc {
public:
    ToolPc();

    std::uint8_t videoMode() override { return 3; }
    std::uint8_t videoPage() override { return 0; }
    void getCursor(std::uint8_t, std::uint16_t& col, std::uint16_t& row) override { col = row = 0; }
    void setCursor(std::uint8_t, std::uint16_t, std::uint16_t) override {}
    void teletype(std::uint8_t) override {}
    void teletypeGlyph(std::uint8_t) override {}
    std::uint8_t* segment(std::uint16_t seg) override;
    std::uint8_t inPort(std::uint16_t) override { return toggle_ ^= 1; }
    void disableInterrupts() override {}
    void enableInterrupts() override {}
    bool keyWaiting(std::uint16_t&) override { return false; }
    std::uint16_t readKey() override { return kEsc; }

private:
    static constexpr std::uint16_t kEsc = 0x011B;
    std::vector<std::uint8_t> screen_;
    std::uint8_t toggle_ = 0;
};

}  // namespace lv::tool
