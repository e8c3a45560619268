// CityHash64 (version 1.1): the 64-bit string hash for grid cell keys and identifiers.
#pragma once
#include <cstddef>
#include <cstdint>

uint64_t CityHash64(const void* bytes, size_t length);
