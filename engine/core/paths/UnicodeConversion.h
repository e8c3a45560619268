// The engine's one converter between UTF-8 bytes and UTF-16 code units.
#pragma once
#include <cstdint>

enum UnicodeConversionResult : int32_t
{
    kConversionOK = 0,
    kSourceExhausted = 1,   // the input ends inside a sequence
    kTargetExhausted = 2,   // the output has no room for the next character
    kSourceIllegal = 3,
};

// Both routines advance source and target to how far they read and wrote; after a stop the
// source points at the start of the sequence that stopped it.
// Malformed UTF-8 (overlong forms, encoded surrogates, above U+10FFFF) is illegal; characters
// above U+FFFF become surrogate pairs. The target has no end: the caller provides one unit of
// room per input byte.
UnicodeConversionResult ConvertUTF8ToUTF16Units(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target);
// Lenient mode encodes unpaired surrogates by themselves; strict mode stops with illegal.
UnicodeConversionResult ConvertUTF16ToUTF8Units(const uint16_t*& source, const uint16_t* sourceEnd, uint8_t*& target, uint8_t* targetEnd, bool lenient);

// Lenient conversions of whole texts. False with a count of 0 on illegal input; a sequence cut
// off by the end of the input is dropped. Output room: one unit per input byte, four bytes per
// input unit.
bool ConvertUTF8ToUTF16(const char* bytes, int32_t byteCount, uint16_t* units, int32_t& unitCount);
bool ConvertUTF16ToUTF8(const uint16_t* units, int32_t unitCount, char* bytes, int32_t& byteCount);
