/*
 * Puts each value together from single bytes with shifts, so neither the host's byte order nor the
 * pointer's alignment matters; the caller must provide 2 or 4 readable bytes.
 */
#pragma once
// Numbers as picture files store them, in either byte order.

#include <cstdint>

inline std::uint16_t BigEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
inline std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{BigEndian16(p)} << 16 | BigEndian16(p + 2);
}
inline std::uint16_t LittleEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }
inline std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return std::uint32_t{LittleEndian16(p + 2)} << 16 | LittleEndian16(p);
}
