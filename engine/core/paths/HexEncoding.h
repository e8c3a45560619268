// Bytes as lowercase hexadecimal text and back.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/string/CoreString.h"

// Writes 2 * count digits, high nibble first; no NUL.
void EncodeHex(const uint8_t* bytes, size_t count, char* output);
// Reads 2 * count digits (either case) into count bytes. False when a character is not a
// hexadecimal digit; the bytes are then not to be used.
bool DecodeHex(const char* text, size_t count, uint8_t* output);
// 32 lowercase digits of 16 bytes.
core::string Hash16ToString(const uint8_t (&bytes)[16]);
