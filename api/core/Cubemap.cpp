#include "api/core/Cubemap.h"

#include "api/core/GraphicsFormatUtility.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine
{
using Experimental::Rendering::GraphicsFormatUtility;

void Cubemap::ctor(int32_t width, int32_t graphicsFormat, int32_t flags)
{
    if (!CheckFormatSupported(static_cast<GraphicsFormat>(graphicsFormat), FormatUsage::Sample))
        return;
    Internal_Create(this, width, graphicsFormat, flags, nullptr);
}

void Cubemap::ctor(int32_t width, TextureFormat textureFormat, int32_t flags, void* nativeTexture)
{
    if (!CheckFormatSupported(textureFormat))
        return;
    Internal_Create(this, width, GraphicsFormatUtility::GetGraphicsFormat(textureFormat, false), flags, nativeTexture);
}

void Cubemap::ctor(int32_t width, TextureFormat textureFormat, int32_t flags) { ctor(width, textureFormat, flags, nullptr); }

bool Cubemap::get_isReadable() { return InternalCall<icall::Cubemap_get_isReadable>()(this); }

void Cubemap::Internal_Create(Ref<Cubemap> mono, int32_t ext, int32_t format, int32_t flags, void* nativeTexture)
{
    if (!InternalCall<icall::Cubemap_Internal_CreateImpl>()(mono.Get(), ext, format, flags, nativeTexture))
        ThrowNew<RederException>(Str("Failed to create cubemap because of invalid parameters."));
}

void CubemapArray::ctor(int32_t width, int32_t cubemapCount, int32_t graphicsFormat, int32_t flags)
{
    if (!CheckFormatSupported(static_cast<GraphicsFormat>(graphicsFormat), FormatUsage::Sample))
        return;
    Internal_Create(this, width, cubemapCount, graphicsFormat, flags);
}

void CubemapArray::ctor(int32_t width, int32_t cubemapCount, TextureFormat textureFormat, int32_t flags, bool linear)
{
    if (!CheckFormatSupported(textureFormat))
        return;
    Internal_Create(this, width, cubemapCount, GraphicsFormatUtility::GetGraphicsFormat(textureFormat, !linear), flags);
}

void CubemapArray::ctor(int32_t width, int32_t cubemapCount, TextureFormat textureFormat, int32_t flags)
{
    ctor(width, cubemapCount, textureFormat, flags, false);
}

bool CubemapArray::get_isReadable() { return InternalCall<icall::CubemapArray_get_isReadable>()(this); }

void CubemapArray::Internal_Create(Ref<CubemapArray> mono, int32_t ext, int32_t count, int32_t format, int32_t flags)
{
    if (!InternalCall<icall::CubemapArray_Internal_CreateImpl>()(mono.Get(), ext, count, format, flags))
        ThrowNew<RederException>(Str("Failed to create cubemap array because of invalid parameters."));
}

REDER_CLASS_BEGIN(Cubemap, "RederEngine", "Cubemap")
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t));
    REDER_CONSTRUCTOR(void(int32_t, TextureFormat, int32_t, void*));
    REDER_CONSTRUCTOR(void(int32_t, TextureFormat, int32_t));
    REDER_METHOD(get_isReadable);
    REDER_METHOD(Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::Cubemap_get_isReadable);
    REDER_INTERNAL_CALL_SITE(icall::Cubemap_Internal_CreateImpl);
REDER_CLASS_END()
REDER_CLASS_BEGIN(CubemapArray, "RederEngine", "CubemapArray")
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, int32_t));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, TextureFormat, int32_t, bool));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, TextureFormat, int32_t));
    REDER_METHOD(get_isReadable);
    REDER_METHOD(Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::CubemapArray_get_isReadable);
    REDER_INTERNAL_CALL_SITE(icall::CubemapArray_Internal_CreateImpl);
REDER_CLASS_END()
} // namespace RederEngine
