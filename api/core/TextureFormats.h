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

// The graphics-format vocabulary: formats 0 (none) to 146, the usage bits they are tested for, and
// the flags of a texture made from one. Formats are named after their number.
namespace RederEngine::Experimental::Rendering
{
enum class GraphicsFormat : int32_t
{
    None = 0,
};

enum class FormatUsage : int32_t
{
    Sample = 0,
    Linear = 1,
    Render = 3,
    Blend = 4,
    RandomWrite = 8,
    MSAA2x = 9,
    MSAA4x = 10,
    MSAA8x = 11,
};

enum class TextureCreationFlags : int32_t
{
    None = 0,
    MipChain = 1,
};
} // namespace RederEngine::Experimental::Rendering

REDER_VALUE_TYPE(RederEngine::TextureFormat);
REDER_VALUE_TYPE(RederEngine::RenderTextureFormat);
REDER_VALUE_TYPE(RederEngine::Experimental::Rendering::GraphicsFormat);
REDER_VALUE_TYPE(RederEngine::Experimental::Rendering::FormatUsage);
REDER_VALUE_TYPE(RederEngine::Experimental::Rendering::TextureCreationFlags);
