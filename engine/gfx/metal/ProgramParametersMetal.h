// A program's prepared parameter values on Metal: each value converted to the type the Metal
// shader declares and written into its constant-buffer binding.
#pragma once
#include <cstdint>
#include "engine/shaders/GpuProgramParameters.h"

class ConstantBufferStateMetal;

// Name ID in the low half, size in the high half, as the bindings are declared and looked up.
uint64_t ConstantBufferKeyMetal(const GpuProgramConstantBuffer& buffer);

// Converts count floats to the stored form of the value type (0 float, 1 and above 4 int, 2 bool,
// 3 half, 4 short) and writes them at the offset; nothing for binding -1.
void SetConstantValue(ConstantBufferStateMetal& state, int binding, int32_t type, uint32_t offset, const float* values, uint32_t count);

// One run of value records {index, count, values} up to its end record; the position after it,
// null when a record names a parameter the list lacks or reaches past end.
const uint8_t* WriteValueRecords(ConstantBufferStateMetal& state, int binding, const dynamic_array<GpuProgramValueParam>& list,
                                      const uint8_t* position, const uint8_t* end);
