// RederEngine.Experimental.Rendering.GraphicsFormatUtility: conversions between the texture
// formats scripts name and the graphics formats the device creates textures in.
#pragma once
#include <cstdint>
#include "api/core/TextureFormats.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine::Experimental::Rendering
{
class GraphicsFormatUtility final : public System::Object
{
    REDER_CLASS(GraphicsFormatUtility, System::Object);
    static int32_t GetGraphicsFormat(TextureFormat format, bool isSRGB);
    static bool IsSRGBFormat(int32_t format);
    static RenderTextureFormat GetRenderTextureFormat(int32_t format);
    static bool IsCompressedTextureFormat(TextureFormat format);
    // No format on this platform needs the extra creation flag.
    static bool RequiresExtraCreationFlag(TextureFormat) { return false; }
};
} // namespace RederEngine::Experimental::Rendering
