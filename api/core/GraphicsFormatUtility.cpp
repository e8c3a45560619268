#include "api/core/GraphicsFormatUtility.h"

#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine::Experimental::Rendering
{
int32_t GraphicsFormatUtility::GetGraphicsFormat(TextureFormat format, bool isSRGB)
{
    return InternalCall<icall::GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat>()(static_cast<int32_t>(format), isSRGB);
}
bool GraphicsFormatUtility::IsSRGBFormat(int32_t format) { return InternalCall<icall::GraphicsFormatUtility_IsSRGBFormat>()(format); }
RenderTextureFormat GraphicsFormatUtility::GetRenderTextureFormat(int32_t format)
{
    return static_cast<RenderTextureFormat>(InternalCall<icall::GraphicsFormatUtility_GetRenderTextureFormat>()(format));
}
bool GraphicsFormatUtility::IsCompressedTextureFormat(TextureFormat format)
{
    return InternalCall<icall::GraphicsFormatUtility_IsCompressedTextureFormat>()(static_cast<int32_t>(format));
}

REDER_CLASS_BEGIN(GraphicsFormatUtility, "RederEngine.Experimental.Rendering", "GraphicsFormatUtility")
    REDER_METHOD(GetGraphicsFormat);
    REDER_METHOD(IsSRGBFormat);
    REDER_METHOD(GetRenderTextureFormat);
    REDER_METHOD(IsCompressedTextureFormat);
    REDER_METHOD(RequiresExtraCreationFlag);
    REDER_INTERNAL_CALL_SITE(icall::GraphicsFormatUtility_GetGraphicsFormat_Native_TextureFormat);
    REDER_INTERNAL_CALL_SITE(icall::GraphicsFormatUtility_IsSRGBFormat);
    REDER_INTERNAL_CALL_SITE(icall::GraphicsFormatUtility_GetRenderTextureFormat);
    REDER_INTERNAL_CALL_SITE(icall::GraphicsFormatUtility_IsCompressedTextureFormat);
REDER_CLASS_END()
} // namespace RederEngine::Experimental::Rendering
