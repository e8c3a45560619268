// CRC-32 (ISO-HDLC, as in zlib and PNG): start the state at kCrc32Start, advance it over
// the bytes, finish with Crc32Finish. Names become 32-bit identifiers this way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr uint32_t kCrc32Start = 0xFFFFFFFFu;

// Advances the state over the bytes [first, last).
uint32_t UpdateCrc32(uint32_t state, const void* first, const void* last);
// The same over length bytes, through the table in constant data.
uint32_t Crc32Update(uint32_t state, const void* bytes, size_t length);
// Advances the state over the low byte of each 16-bit unit in [first, last): the CRC of
// ASCII text in UTF-16 then equals that of the same text as bytes. For ASCII text only.
uint32_t UpdateCrc32LowBytes(uint32_t state, const uint16_t* first, const uint16_t* last);
inline constexpr uint32_t Crc32Finish(uint32_t state) { return ~state; }

// Fills the run-time table. Start-up calls it once; the table also fills itself on first use.
void BuildCrc32Table();

// Start, update and finish in one call.
uint32_t ComputeCrc32(const void* bytes, size_t length);
inline uint32_t ComputeCrc32(std::string_view text) { return ComputeCrc32(text.data(), text.size()); }
