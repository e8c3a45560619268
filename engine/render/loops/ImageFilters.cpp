#include "engine/render/loops/ImageFilters.h"
#include <algorithm>
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
const char kTempName[] = "ImageEffects Temp";

int ComponentIndex(const Reder::Component* component)
{
    const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

void RemoveFrom(std::vector<ImageFilter>& list, Reder::Component* component, ImageFilterFunction render)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const ImageFilter& entry) { return entry.component == component && entry.render == render; }),
               list.end());
}

bool IsHDRTarget(const RenderTexture* texture)
{
    return texture != nullptr && texture->GetRenderTextureDesc().colorFormat == kRTFormatDefaultHDR;
}

// The old contents of a target about to be written are never read.
void PrepareTarget(RenderTexture* target)
{
    if (target == nullptr)
        return;
    if (!target->IsCreated())
        target->Create();
    target->DiscardContents(true, true);
}

RenderTexture* NameTemp(RenderTexture* texture)
{
    if (texture != nullptr)
        texture->SetName(kTempName);
    return texture;
}

void ReleaseTemp(RenderTexture* texture, const RenderTexture* source)
{
    if (texture != nullptr && texture != source)
        GetRenderBufferManager().GetTextures().Release(texture);
}

RenderTexture* NextTemp(RenderTexture* input, bool hdr, bool nextAfterScale)
{
    if (input != nullptr)
        return GetImageEffectTemporaryLike(*input, hdr, nextAfterScale);
    return GetImageEffectTemporary(false, hdr, 1, false, false, false, false);
}
} // namespace

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    RemoveImageFilter(filter.component, filter.render);
    std::vector<ImageFilter>& list = filter.kind == kImageFilterOpaque ? m_Opaque : m_After;
    const int index = ComponentIndex(filter.component);
    size_t at = list.size();
    while (at > 0)
    {
        const ImageFilter& previous = list[at - 1];
        if (previous.kind < filter.kind || (previous.kind == filter.kind && ComponentIndex(previous.component) <= index))
            break;
        --at;
    }
    list.insert(list.begin() + std::ptrdiff_t(at), filter);
}

void ImageFilters::RemoveImageFilter(Reder::Component* component, ImageFilterFunction render)
{
    RemoveFrom(m_Opaque, component, render);
    RemoveFrom(m_After, component, render);
}

RenderTexture* GetImageEffectTemporary(bool depth, bool hdr, int samples, bool halfWidth, bool halfHeight, bool textureArray, bool dynamicScale)
{
    uint32_t flags = 0;
    if (textureArray)
        flags |= kTempArray;
    if (dynamicScale)
        flags |= kTempDynamicScale;
    return NameTemp(GetRenderBufferManager().GetTextures().GetTemporary(halfWidth ? -2 : -1, halfHeight ? -2 : -1, textureArray ? 2 : 1,
                                                                         depth ? 2 : 0, hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0, flags,
                                                                         samples, 0));
}

RenderTexture* GetImageEffectTemporaryLike(const RenderTexture& like, bool hdr, bool clearDynamicScale)
{
    RenderTextureDesc desc = like.GetRenderTextureDesc();
    desc.antiAliasing = 1;
    desc.depthFormat = 0;
    desc.colorFormat = hdr ? kRTFormatDefaultHDR : kRTFormatDefault;
    if (clearDynamicScale)
        desc.flags &= ~kRTUseDynamicScale;
    if (GetActiveColorSpace() == 1)
        desc.flags |= kRTSRGB;
    return NameTemp(GetRenderBufferManager().GetTextures().GetTemporary(desc));
}

void RenderImageFilters(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination, const std::vector<ImageFilter>& filters,
                        bool lastCameraIntoTexture)
{
    if (!GetGraphicsCaps().hasRenderToTexture)
        return;
    if (filters.empty())
    {
        // A null source is the back buffer: the blit grabs it.
        if (source != destination)
        {
            PrepareTarget(destination);
            GfxDevice* device = GetGfxDevice();
            Camera* camera = GetCurrentCamera();
            const bool cameraViewport = lastCameraIntoTexture && device != nullptr && camera != nullptr;
            const RectInt viewport = device != nullptr ? device->GetViewport() : RectInt();
            if (cameraViewport)
                device->SetViewport(camera->GetPixelRectInt(false));
            BlitTexture(context, source, destination, 0, Vector2f(1, 1), Vector2f(0, 0),
                        cameraViewport ? kBlitSetRenderTarget | kBlitRenderTargetFlag : kBlitSetRenderTarget);
            if (cameraViewport)
                device->SetViewport(viewport);
        }
        return;
    }
    bool hdr = IsHDRTarget(source);
    RenderTexture* input = source;
    const bool inPlaceSingle = source == destination && filters.size() == 1;
    if (filters.front().kind == kImageFilterAfterScale && !inPlaceSingle)
    {
        const bool array = source != nullptr && source->GetDimension() == kRTDimension2DArray;
        input = GetImageEffectTemporary(false, hdr, 1, false, false, array, false);
        PrepareTarget(input);
        BlitTexture(context, source, input, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
    }
    for (size_t i = 0; i + 1 < filters.size(); ++i)
    {
        hdr = hdr && !filters[i].transformsToLDR;
        RenderTexture* output = NextTemp(input, hdr, filters[i + 1].kind == kImageFilterAfterScale);
        PrepareTarget(output);
        filters[i].render(filters[i].component, input, output);
        ReleaseTemp(input, source);
        input = output;
    }
    const ImageFilter& last = filters.back();
    hdr = hdr && !last.transformsToLDR;
    const bool inPlace = destination == input;
    RenderTexture* output = inPlace ? NextTemp(input, hdr, false) : destination;
    PrepareTarget(output);
    last.render(last.component, input, output);
    ReleaseTemp(input, source);
    if (inPlace)
    {
        const int slice = destination != nullptr && destination->GetDimension() == kRTDimension2DArray ? -1 : 0;
        BlitTexture(context, output, destination, slice, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
        ReleaseTemp(output, source);
    }
}

void RenderOpaqueImageFilters(ShaderPassContext& context, CameraStackRenderingState& state, const ImageFilters& filters)
{
    RenderTexture* target = state.GetTarget(true);
    RenderImageFilters(context, target, target, filters.GetOpaqueFilters());
}

void RenderAfterImageFilters(ShaderPassContext& context, CameraStackRenderingState& state, const ImageFilters& filters)
{
    RenderTexture* finalTarget = state.GetFinalTarget();
    RenderImageFilters(context, state.GetTarget(true), finalTarget, filters.GetAfterFilters(), state.IsLastCamera() && finalTarget != nullptr);
}

namespace
{
void RenderScriptImage(Reder::Component* component, RenderTexture* source, RenderTexture* destination)
{
    RenderImageFilter(static_cast<MonoBehaviour&>(*component), source, destination);
}

bool MethodHasAttribute(ManagedMethod* method, const char* attribute)
{
    ManagedClass* klass = FindManagedClass("RederEngine.CoreModule.dll", "RederEngine", attribute);
    return klass != nullptr && ManagedMethodHasAttribute(method, klass);
}

void RegisterScriptImageFilter(MonoBehaviour& behaviour, bool add)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    if (!add)
    {
        camera->RemoveImageFilter(&behaviour, &RenderScriptImage);
        return;
    }
    ManagedMethod* method = behaviour.GetMethod(kScriptOnRenderImage);
    ImageFilter filter;
    filter.component = &behaviour;
    filter.render = &RenderScriptImage;
    filter.transformsToLDR = MethodHasAttribute(method, "ImageEffectTransformsToLDR");
    filter.kind = MethodHasAttribute(method, "ImageEffectOpaque")       ? kImageFilterOpaque
                  : MethodHasAttribute(method, "ImageEffectAfterScale") ? kImageFilterAfterScale
                                                                        : kImageFilterAfterEverything;
    camera->AddImageFilter(filter);
}
} // namespace

void InstallScriptImageFilters()
{
    SetImageFilterRegistration(&RegisterScriptImageFilter);
}
