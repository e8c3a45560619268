// Material data of a system: the stand-in solve needs only the mean albedo and mean emission
// of the captured textures, so each buffer is one colour.
#include <cmath>
#include <cstring>
#include <new>
#include "engine/render/gi/EnlightenApi.h"

namespace Enlighten
{
namespace
{
float HalfToFloat(uint16_t half)
{
    const int exponent = (half >> 10) & 0x1f;
    const int mantissa = half & 0x3ff;
    float value;
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa == 0 ? INFINITY : NAN;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return (half & 0x8000) != 0 ? -value : value;
}
} // namespace

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* data)
{
    return data != nullptr ? sizeof(DynamicMaterialWorkspace) : 0;
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* data, void* memory)
{
    if (data == nullptr || memory == nullptr)
        return nullptr;
    return new (memory) DynamicMaterialWorkspace{1, {0, 0, 0}};
}

size_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    return workspace != nullptr ? sizeof(AlbedoBuffer) : 0;
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    return new (memory) AlbedoBuffer{{0, 0, 0}};
}

size_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return workspace != nullptr ? sizeof(EmissiveBuffer) : 0;
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    if (workspace == nullptr || memory == nullptr)
        return nullptr;
    return new (memory) EmissiveBuffer{{0, 0, 0}};
}

bool InitialiseAlbedoBufferFromTexture(AlbedoBuffer* buffer, const uint8_t* rgba, int32_t width, int32_t height)
{
    if (buffer == nullptr || rgba == nullptr || width < 1 || height < 1)
        return false;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    double sum[3] = {0, 0, 0};
    for (uint64_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += rgba[i * 4 + c];
    for (int c = 0; c < 3; ++c)
        buffer->albedo[c] = float(sum[c] / (255.0 * double(count)));
    return true;
}

bool InitialiseEmissiveBufferFromTexture(const DynamicMaterialWorkspace* workspace, EmissiveBuffer* buffer, const uint16_t* rgbaHalf, int32_t width,
    int32_t height)
{
    if (workspace == nullptr || buffer == nullptr || rgbaHalf == nullptr || width < 1 || height < 1)
        return false;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    double sum[3] = {0, 0, 0};
    for (uint64_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += HalfToFloat(rgbaHalf[i * 4 + c]);
    for (int c = 0; c < 3; ++c)
        buffer->emission[c] = float(sum[c] / double(count)) + workspace->emissiveColour[c];
    return true;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const float colour[3])
{
    if (workspace == nullptr)
        return false;
    for (int c = 0; c < 3; ++c)
        workspace->emissiveColour[c] = colour[c];
    return true;
}
} // namespace Enlighten
