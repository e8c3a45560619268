// The seed of every XXH32 hash over shader, material, property-sheet, keyword-set and
// vertex-layout data.
#pragma once
#include <cstdint>

inline constexpr uint32_t kShaderHashSeed = 0x8f37154bu;
