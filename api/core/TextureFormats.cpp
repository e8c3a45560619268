#include "api/core/TextureFormats.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
// Members the engine names; the others are named after their number.
struct TextureFormatName
{
    int32_t value;
    const char* name;
};
constexpr TextureFormatName kNamedTextureFormats[] = {{1, "Alpha8"}, {3, "RGB24"},    {4, "RGBA32"},     {5, "ARGB32"}, {8, "BGR24"},
                                                      {14, "BGRA32"}, {17, "RGBAHalf"}, {20, "RGBAFloat"}, {63, "R8"}};

std::string TextureFormatMemberName(int32_t value)
{
    for (const TextureFormatName& named : kNamedTextureFormats)
        if (named.value == value)
            return named.name;
    return "Format" + std::to_string(value);
}
} // namespace
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::TextureFormat, "RederEngine", "TextureFormat")
    // 1 to 34 and 41 to 65; 35 to 40 were retired.
    for (int32_t value = 1; value <= 65; ++value)
        if (value < 35 || value > 40)
            d.EnumValue(RederEngine::TextureFormatMemberName(value).c_str(), static_cast<RederEngine::TextureFormat>(value));
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::RenderTextureFormat, "RederEngine", "RenderTextureFormat")
    for (int32_t value = 0; value <= 28; ++value)
        d.EnumValue(("Format" + std::to_string(value)).c_str(), static_cast<RederEngine::RenderTextureFormat>(value));
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Rendering::GraphicsFormat, "RederEngine.Experimental.Rendering", "GraphicsFormat")
    REDER_ENUM_VALUE(None);
    for (int32_t value = 1; value <= 146; ++value)
        d.EnumValue(("Format" + std::to_string(value)).c_str(), static_cast<RederEngine::Experimental::Rendering::GraphicsFormat>(value));
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Rendering::FormatUsage, "RederEngine.Experimental.Rendering", "FormatUsage")
    REDER_ENUM_VALUE(Sample);
    REDER_ENUM_VALUE(Linear);
    REDER_ENUM_VALUE(Render);
    REDER_ENUM_VALUE(Blend);
    REDER_ENUM_VALUE(RandomWrite);
    REDER_ENUM_VALUE(MSAA2x);
    REDER_ENUM_VALUE(MSAA4x);
    REDER_ENUM_VALUE(MSAA8x);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::Rendering::TextureCreationFlags, "RederEngine.Experimental.Rendering", "TextureCreationFlags")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(MipChain);
REDER_VALUE_TYPE_END()
