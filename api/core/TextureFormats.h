// RederEngine.TextureFormat and RederEngine.RenderTextureFormat: the format numbers that scripts
// and serialized textures use. Only their named members are valid formats; the gaps (35 to 40
// of TextureFormat) are not. Members the engine's messages name carry their name, the others
// their number.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    BGR24 = 8,
    BGRA32 = 14,
    RGBAHalf = 17,
    RGBAFloat = 20,
    R8 = 63,
};

// 0 to 28; 29 stands for none.
enum class RenderTextureFormat : int32_t
{
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::TextureFormat);
REDER_VALUE_TYPE(RederEngine::RenderTextureFormat);
