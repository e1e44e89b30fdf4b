/*
 * Converts between integers and their stored bytes with shifts alone, so the result depends on
 * neither the host's byte order nor the pointer's alignment.
 */
#pragma once
// Little-endian fields of card file bytes, read and written byte by byte.

#include <cstdint>

namespace lv {

inline std::uint16_t getU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::int16_t getI16(const std::uint8_t* p) { return static_cast<std::int16_t>(getU16(p)); }
inline std::int32_t getI32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift: a top byte of 0x80 or more, shifted by 24
    // as a signed int, would reach the sign bit.
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}
inline std::uint32_t getU32(const std::uint8_t* p) { return static_cast<std::uint32_t>(getI32(p)); }

inline void putU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putI32(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

inline void putU32(std::uint8_t* p, std::uint32_t v) { putI32(p, static_cast<std::int32_t>(v)); }

}  // namespace lv
