#include "engine/render/loops/DeferredDepthTargets.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/DeferredObjectPasses.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/LegacyDeferredRenderLoop.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// The slots of the camera stack's built-in temporaries.
constexpr int kBuiltinDeferredDepth = 5;
constexpr int kBuiltinBasePassDepth = 6;
// 24-bit depth with stencil.
constexpr int32_t kBasePassDepthFormat = 2;

RenderTexture* CreateDepthOnlyTarget(CameraStackRenderingState& stack, int slot, int width, int height, int32_t depthFormat, uint32_t flags,
                                     const char* name)
{
    RenderTexture* texture = stack.CreateBuiltinTexture(slot, width, height, depthFormat, kRTFormatDepth, 0, flags, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    if (!texture->IsCreated() && !texture->Create())
        return nullptr;
    return texture;
}
} // namespace

bool MainLightHasDirectionalShadows(const ActiveLights& lights)
{
    if (!lights.hasMainLight || lights.lights.empty() || lights.lights[0].light == nullptr)
        return false;
    const LightData& light = *lights.lights[0].light;
    return light.type == kLightDirectional && light.HasShadows();
}

bool NeedsDeferredDepthCopy(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

bool CreateDeferredDepthTarget(GfxDevice& device, CameraStackRenderingState& stack, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                               RenderTexture& sourceTexture, int32_t depthFormat, RenderTexture*& texture, TextureID& textureID, bool& separate)
{
    if (!NeedsDeferredDepthCopy(device.GetRenderer()) || depth == nullptr)
        return false;
    RenderTexture* copy = CreateDepthOnlyTarget(stack, kBuiltinDeferredDepth, sourceTexture.GetWidth(), sourceTexture.GetHeight(), depthFormat,
                                                kTempNoSurfaceHints, "Deferred Depth");
    if (copy == nullptr)
        return false;
    // The copy reads the bound depth: bind the source again, whatever the passes before left bound.
    RenderTexture::SetActive(1, &color, depth, &sourceTexture, 0, -1, 0, 0);
    device.ResolveDepthIntoTexture(color, copy->GetDepthSurface());
    texture = copy;
    textureID = copy->GetTextureID();
    separate = true;
    return true;
}

RenderTexture* RenderBasePassDepth(RenderLoopContext& context, CameraStackRenderingState& stack, int width, int height,
                                   const dynamic_array<RenderObjectEntry>& entries, ShaderPassContext& passContext)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || context.nodes == nullptr)
        return nullptr;
    RenderTexture* texture = CreateDepthOnlyTarget(stack, kBuiltinBasePassDepth, width, height, kBasePassDepthFormat, 0, "Deferred BasePassDepth");
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetActive(texture);
    const ColorRGBAf clear(0.0f, 0.0f, 0.0f, 0.0f);
    device->Clear(kClearAll, &clear, 1.0f, 0);
    device->SetViewMatrix(context.worldToCamera);

    RenderNodeQueue& queue = *context.nodes;
    const DrawJobState jobState{device, &passContext};
    DrawBatcher batcher(jobState, queue, false, false, false);
    bool mirrored = false;
    for (const RenderObjectEntry& entry : entries)
    {
        const ShaderLabSubShader* subShader = EntrySubShader(entry);
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        const SharedMaterialData* material = node.materials != nullptr ? node.materials[entry.materialSlot >> 1].sharedData : nullptr;
        if (subShader == nullptr || material == nullptr)
            continue;
        SetLODFadeDirect(device->GetBuiltinParams(), passContext.keywords, node.lodFade);
        const bool nodeMirrored = (node.transformType & kTransformTypeOddNegativeScale) != 0;
        if (nodeMirrored != mirrored)
        {
            device->SetUserBackfaceMode(nodeMirrored);
            mirrored = nodeMirrored;
        }
        for (size_t p = 0; p < subShader->passes.size(); ++p)
        {
            ShaderLabPass* pass = subShader->passes[p];
            if (pass != nullptr && pass->GetPassType() == kPassTypePrepassBase)
                batcher.SubmitSingle(passContext, *material, entry.shader, *pass, int(p), entry.nodeIndex, uint32_t(entry.subMeshIndex), 0, false);
        }
    }
    batcher.Finish();
    if (mirrored)
        device->SetUserBackfaceMode(false);
    return texture;
}
