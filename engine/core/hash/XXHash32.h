// xxHash, 32-bit form: a fast non-cryptographic hash of bytes under a seed.
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t XXHash32(const void* bytes, size_t length, uint32_t seed);
