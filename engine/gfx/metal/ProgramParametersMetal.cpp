#include "engine/gfx/metal/ProgramParametersMetal.h"
#include <cstring>
#include "engine/core/color/FloatToHalf.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/gfx/metal/ConstantBufferStateMetal.h"
#include "engine/shaders/GpuProgramParameters.h"

namespace
{
template<class Stored, class Convert>
void WriteConvertedMetalValues(ConstantBufferStateMetal& state, int binding, uint32_t offset, const float* values, uint32_t count, Convert convert)
{
    // Small sets convert on the stack; large arrays borrow the temporary allocator.
    TempAllocScope scratch(size_t(count) * sizeof(Stored), alignof(Stored));
    Stored* stored = scratch.Get<Stored>();
    for (uint32_t i = 0; i < count; ++i)
    {
        float value;
        std::memcpy(&value, values + i, 4);   // the block holds words at any 4-byte position
        stored[i] = convert(value);
    }
    state.Write(binding, offset, stored, count * uint32_t(sizeof(Stored)));
}
} // namespace

uint64_t ConstantBufferKeyMetal(const GpuProgramConstantBuffer& buffer)
{
    return (uint64_t(uint32_t(buffer.size)) << 32) | uint32_t(buffer.name);
}

void SetConstantValue(ConstantBufferStateMetal& state, int binding, int32_t type, uint32_t offset, const float* values, uint32_t count)
{
    if (binding == -1)
        return;
    switch (type)
    {
    case 0: state.Write(binding, offset, values, count * 4); break;
    case 2: WriteConvertedMetalValues<uint8_t>(state, binding, offset, values, count, [](float v) { return uint8_t(v != 0.0f ? 1 : 0); }); break;
    case 3: WriteConvertedMetalValues<uint16_t>(state, binding, offset, values, count, [](float v) { return FloatToHalf(v); }); break;
    case 4: WriteConvertedMetalValues<int16_t>(state, binding, offset, values, count, [](float v) { return int16_t(int32_t(v)); }); break;
    default: WriteConvertedMetalValues<int32_t>(state, binding, offset, values, count, [](float v) { return int32_t(v); }); break;
    }
}

const uint8_t* WriteValueRecords(ConstantBufferStateMetal& state, int binding, const dynamic_array<GpuProgramValueParam>& list,
                                      const uint8_t* position, const uint8_t* end)
{
    for (;;)
    {
        if (position == nullptr || end - position < 4)
            return nullptr;
        uint16_t header[2];
        std::memcpy(header, position, 4);
        position += 4;
        if (header[0] == 0xFFFF)
            return position;
        if (header[0] >= list.size())
            return nullptr;   // a block prepared for other parameters
        const GpuProgramValueParam& parameter = list[header[0]];
        const uint32_t elements = header[1];
        uint32_t bytes, count;
        if (parameter.isMatrix & 1)
        {
            bytes = elements * 64;
            count = elements * 16;
        }
        else if (parameter.colCount == 1)
        {
            bytes = elements * 4;
            count = elements;
        }
        else
        {
            bytes = elements * 16;
            count = ((parameter.colCount == 2 ? 2 : 4) * elements) & ~1u;
        }
        if (uint64_t(end - position) < bytes)
            return nullptr;
        SetConstantValue(state, binding, parameter.dataType, uint32_t(parameter.index), reinterpret_cast<const float*>(position), count);
        position += bytes;
    }
}
