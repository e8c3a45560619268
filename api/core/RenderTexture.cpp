#include "api/core/RenderTexture.h"

#include <bit>
#include "api/core/GraphicsFormatUtility.h"
#include "api/core/QualitySettings.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
static_assert(sizeof(RenderTextureDescriptor) == sizeof(icall::RenderTextureDescriptorABI));

namespace
{
using Experimental::Rendering::GraphicsFormatUtility;

// The format of render textures made without one.
constexpr RenderTextureFormat kDefaultFormat = static_cast<RenderTextureFormat>(7);
} // namespace

void RenderTextureDescriptor::Statics::cctor(Statics& statics)
{
    statics.depthFormatBits = System::Array<int32_t>::New(3);
    (*statics.depthFormatBits)[0] = 0;
    (*statics.depthFormatBits)[1] = 16;
    (*statics.depthFormatBits)[2] = 24;
}

int32_t RenderTextureDescriptor::get_depthBufferBits() const { return (*StaticsOf<RenderTextureDescriptor>().depthFormatBits)[_depthBufferBits]; }

void RenderTexture::ctor(RenderTextureDescriptor desc)
{
    ValidateRenderTextureDesc(desc);
    Internal_Create(this);
    SetRenderTextureDescriptor(desc);
}

void RenderTexture::ctor(Ref<RenderTexture> textureToCopy)
{
    if (!Object::OperatorBool(textureToCopy))
        ThrowNew<System::ArgumentNullException>(Str("textureToCopy"));
    ValidateRenderTextureDesc(textureToCopy->GetDescriptor());
    Internal_Create(this);
    SetRenderTextureDescriptor(textureToCopy->GetDescriptor());
}

void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth, int32_t graphicsFormat)
{
    if (!CheckFormatSupported(static_cast<GraphicsFormat>(graphicsFormat), FormatUsage::Render))
        return;
    Internal_Create(this);
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(GraphicsFormatUtility::GetRenderTextureFormat(graphicsFormat));
    SetSRGBReadWrite(GraphicsFormatUtility::IsSRGBFormat(graphicsFormat));
}

void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format, int32_t readWrite)
{
    if (!CheckFormatSupported(format))
        return;
    Internal_Create(this);
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    SetSRGBReadWrite(readWrite == 0 ? QualitySettings::get_activeColorSpace() == ColorSpace::Linear : readWrite == 2);
}

void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format) { ctor(width, height, depth, format, 0); }
void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth) { ctor(width, height, depth, kDefaultFormat, 0); }

int32_t RenderTexture::get_width() { return InternalCall<icall::RenderTexture_get_width>()(this); }
void RenderTexture::set_width(int32_t value) { InternalCall<icall::RenderTexture_set_width>()(this, value); }
int32_t RenderTexture::get_height() { return InternalCall<icall::RenderTexture_get_height>()(this); }
void RenderTexture::set_height(int32_t value) { InternalCall<icall::RenderTexture_set_height>()(this, value); }
void RenderTexture::set_depth(int32_t value) { InternalCall<icall::RenderTexture_set_depth>()(this, value); }
void RenderTexture::set_format(RenderTextureFormat value) { InternalCall<icall::RenderTexture_set_format>()(this, static_cast<int32_t>(value)); }
RenderTextureDescriptor RenderTexture::get_descriptor() { return GetDescriptor(); }
void RenderTexture::Internal_Create(Ref<RenderTexture> rt) { InternalCall<icall::RenderTexture_Internal_Create>()(rt.Get()); }
void RenderTexture::SetSRGBReadWrite(bool srgb) { InternalCall<icall::RenderTexture_SetSRGBReadWrite>()(this, srgb); }

void RenderTexture::SetRenderTextureDescriptor(RenderTextureDescriptor desc)
{
    const auto block = std::bit_cast<icall::RenderTextureDescriptorABI>(desc);
    InternalCall<icall::RenderTexture_SetRenderTextureDescriptor_Injected>()(this, &block);
}

RenderTextureDescriptor RenderTexture::GetDescriptor()
{
    icall::RenderTextureDescriptorABI block{};
    InternalCall<icall::RenderTexture_GetDescriptor_Injected>()(this, &block);
    return std::bit_cast<RenderTextureDescriptor>(block);
}

void RenderTexture::ValidateRenderTextureDesc(RenderTextureDescriptor desc)
{
    if (desc.get_width() <= 0)
        ThrowNew<System::ArgumentException>(Str("RenderTextureDesc width must be greater than zero."), Str("desc.width"));
    if (desc.get_height() <= 0)
        ThrowNew<System::ArgumentException>(Str("RenderTextureDesc height must be greater than zero."), Str("desc.height"));
    if (desc.get_volumeDepth() <= 0)
        ThrowNew<System::ArgumentException>(Str("RenderTextureDesc volumeDepth must be greater than zero."), Str("desc.volumeDepth"));
    const int32_t samples = desc.get_msaaSamples();
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
        ThrowNew<System::ArgumentException>(Str("RenderTextureDesc msaaSamples must be 1, 2, 4, or 8."), Str("desc.msaaSamples"));
    const int32_t depthBits = desc.get_depthBufferBits();
    if (depthBits != 0 && depthBits != 16 && depthBits != 24)
        ThrowNew<System::ArgumentException>(Str("RenderTextureDesc depthBufferBits must be 0, 16, or 24."), Str("desc.depthBufferBits"));
}

REDER_CLASS_BEGIN(RenderTexture, "RederEngine", "RenderTexture")
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(RenderTextureDescriptor));
    REDER_CONSTRUCTOR(void(Ref<RenderTexture>));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, int32_t));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, RenderTextureFormat, int32_t));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, RenderTextureFormat));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t));
    REDER_METHOD(get_width);
    REDER_METHOD(set_width);
    REDER_METHOD(get_height);
    REDER_METHOD(set_height);
    REDER_METHOD(set_depth);
    REDER_METHOD(set_format);
    REDER_METHOD(get_descriptor);
    REDER_METHOD(Internal_Create);
    REDER_METHOD(SetSRGBReadWrite);
    REDER_METHOD(SetRenderTextureDescriptor);
    REDER_METHOD(GetDescriptor);
    REDER_METHOD(ValidateRenderTextureDesc);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_get_width);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_set_width);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_get_height);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_set_height);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_set_depth);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_set_format);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_SetSRGBReadWrite);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_SetRenderTextureDescriptor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::RenderTexture_GetDescriptor_Injected);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::RenderTextureDescriptor, "RederEngine", "RenderTextureDescriptor")
    using RederEngine::RenderTextureDescriptor;
    REDER_FIELD_ACCESS(_width, kFieldPrivate);
    REDER_FIELD_ACCESS(_height, kFieldPrivate);
    REDER_FIELD_ACCESS(_msaaSamples, kFieldPrivate);
    REDER_FIELD_ACCESS(_volumeDepth, kFieldPrivate);
    REDER_FIELD_ACCESS(_colorFormat, kFieldPrivate);
    REDER_FIELD_ACCESS(_depthBufferBits, kFieldPrivate);
    REDER_FIELD_ACCESS(_dimension, kFieldPrivate);
    REDER_FIELD_ACCESS(_shadowSamplingMode, kFieldPrivate);
    REDER_FIELD_ACCESS(_vrUsage, kFieldPrivate);
    REDER_FIELD_ACCESS(_flags, kFieldPrivate);
    REDER_FIELD_ACCESS(_memoryless, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(depthFormatBits);
    REDER_METHOD(get_width);
    REDER_METHOD(get_height);
    REDER_METHOD(get_msaaSamples);
    REDER_METHOD(get_volumeDepth);
    REDER_METHOD(get_depthBufferBits);
REDER_VALUE_TYPE_END()
