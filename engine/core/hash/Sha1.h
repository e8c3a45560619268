// SHA-1 (FIPS 180) as 40 lowercase hexadecimal characters: file names of cached downloads.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/string/CoreString.h"

void ComputeSHA1(const void* bytes, size_t length, uint8_t digest[20]);
core::string ComputeSHA1Hex(const void* bytes, size_t length);
