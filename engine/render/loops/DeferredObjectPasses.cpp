#include "engine/render/loops/DeferredObjectPasses.h"
#include <cstring>
#include <optional>
#include "engine/gfx/GfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbeAssignment.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/BuiltinTextures.h"

namespace
{
DeferredDrawState DrawStateOf(const RenderObjectEntry& entry, const RenderNode& node, const SharedMaterialData& material, const ShaderLabPass& pass,
                              uint32_t stencilReference)
{
    DeferredDrawState state;
    state.material = &material;
    state.pass = &pass;
    const bool mirrored = (node.transformType & kTransformTypeOddNegativeScale) != 0;
    state.word = uint32_t(entry.subShaderIndex & 0x7FFF) | (mirrored ? 1u << 15 : 0u) | (node.lodFade > 0.0f ? 1u << 16 : 0u);
    state.lightmapIndices = uint32_t(node.rendererData.lightmapIndex) | (uint32_t(node.rendererData.lightmapIndexDynamic) << 16);
    state.stencilReference = stencilReference;
    return state;
}

// A node's proxy volume lights it in place of its SH.
bool VolumeSuppliesLighting(const LightProbeProxyVolumeSnapshot* volumes, const RenderNode& node)
{
    const int16_t index = int16_t(node.lightProbeProxyVolumeIndex);
    return volumes != nullptr && volumes->enabled && index >= 0 && size_t(index) < volumes->shaderData.size() &&
           MakeProxyVolumeRecord(volumes->shaderData[size_t(index)]).usesSH == 0;
}

// The trackers of one draw job, started with the job.
struct ObjectLighting
{
    ObjectLighting(DrawBatcher& batcher, const DeferredObjectPassSetup& setup) : perObject(batcher)
    {
        lodFade.Init(batcher);
        probeVolumes.Init(batcher, LightProbeProxyVolumeRecord());
        reflectionProbes.Init(batcher);
        if (setup.reflections == kDeferredReflectionsBlack)
            reflectionProbes.Set(BlackCubeReflectionRecord());
    }

    PerObjectState perObject;
    LODFadeTracker lodFade;
    ProbeVolumeTracker probeVolumes;
    ReflectionProbeTracker reflectionProbes;
};

void SetObjectLighting(ObjectLighting& lighting, const DeferredObjectPassSetup& setup, const RenderNode& node, uint32_t nodeIndex, int probeMode)
{
    lighting.lodFade.Set(node.lodFade);
    if (setup.probes != nullptr)
    {
        lighting.perObject.SetLightmapScaleOffsets(node);
        lighting.perObject.SetSHForNode(*setup.probes, node, probeMode, VolumeSuppliesLighting(setup.proxyVolumes, node));
        lighting.probeVolumes.SetProbeVolume(setup.proxyVolumes, node, probeMode);
        // Objects without a lightmap take their shadow mask from the probes' occlusion.
        const bool occlusionFromProbes = setup.shadowMaskMode == 1 && node.rendererData.lightmapIndex == kLightmapIndexNone;
        lighting.perObject.SetProbeOcclusion(GetNodeProbesOcclusion(*setup.probes, node, probeMode, occlusionFromProbes));
    }
    if (setup.reflections != kDeferredReflectionsPerObject)
        return;
    float block[kProbeBlendFloats];
    const SharedRendererScene* scene = setup.scene;
    if (scene != nullptr && setup.defaultReflection != nullptr)
        GetNodeReflectionData(setup.defaultReflection, scene->reflectionProbes, scene->reflectionProbeAssignments, node, nodeIndex, block);
    else if (setup.defaultReflection != nullptr)
        std::memcpy(block, setup.defaultReflection, sizeof(block));
    else
        return;
    ReflectionProbeRecord record;
    static_assert(sizeof(record) == sizeof(block), "the record is the blend block");
    std::memcpy(&record, block, sizeof(record));
    lighting.reflectionProbes.Set(record);
}

void BindObjectLightmaps(const DeferredObjectPassSetup& setup, const RenderNode& node, GfxDevice& device, ShaderKeywordSet& keywords)
{
    static const LightmapSettingsSharedData s_NoLightmaps;
    const LightmapSettingsSharedData& lightmaps = setup.lightmaps != nullptr ? *setup.lightmaps : s_NoLightmaps;
    const LightmapIndices indices{node.rendererData.lightmapIndex, node.rendererData.lightmapIndexDynamic};
    BindLightmaps(lightmaps, indices, device.GetBuiltinParams(), keywords, false);
    BindShadowMask(setup.shadowMaskMode == 1, lightmaps, indices, device.GetBuiltinParams(), keywords, true);
}
} // namespace

const ShaderLabSubShader* EntrySubShader(const RenderObjectEntry& entry)
{
    const ShaderLabShader* lab = entry.shader != nullptr ? entry.shader->GetShaderLabShader() : nullptr;
    if (lab == nullptr)
        return nullptr;
    const int index = entry.subShaderIndex >= 0 ? entry.subShaderIndex : lab->activeSubShader;
    return index >= 0 && size_t(index) < lab->subShaders.size() ? lab->subShaders[size_t(index)] : nullptr;
}

const DeviceStencilState* CreateGBufferStencilState(GfxDevice& device)
{
    GfxStencilState stencil;
    stencil.enabled = 1;
    stencil.readMask = uint8_t(kGBufferStencilReadMask);
    stencil.writeMask = uint8_t(kGBufferStencilWriteMask);
    const uint8_t face[4] = {kStencilCompareAlways, kStencilOpReplace, kStencilOpKeep, kStencilOpKeep};
    std::memcpy(stencil.front, face, 4);
    std::memcpy(stencil.back, face, 4);
    return device.CreateStencilState(stencil);
}

int DeferredNodeProbeMode(const NodeLightingContext& lighting, const RenderNode& node)
{
    return GetNodeLightingMode(lighting, node, false);
}

ReflectionProbeRecord BlackCubeReflectionRecord()
{
    ReflectionProbeRecord record;
    std::memset(&record, 0, sizeof(record));
    const Vector4f decode = GetTextureHDRDecodeValues(nullptr, 1.0f);
    for (ReflectionProbeSlot& slot : record.slots)
    {
        slot.textureID = int32_t(GetBlackCubeTextureID());
        slot.hdr[0] = decode.x;
        slot.hdr[1] = decode.y;
        slot.hdr[2] = decode.z;
        slot.hdr[3] = decode.w;
    }
    record.blend = 1.0f;
    return record;
}

void DrawDeferredObjectPasses(GfxDevice& device, ShaderPassContext& passContext, RenderNodeQueue& queue, const DeferredObjectPassSetup& setup,
                              const RenderObjectEntry* entries, const uint32_t* order, const uint8_t* skipFlags, uint32_t first, uint32_t end)
{
    const DrawJobState jobState{&device, &passContext};
    DrawBatcher batcher(jobState, queue, setup.dynamicBatching, false, false);
    std::optional<ObjectLighting> lighting;
    if (setup.perObject)
        lighting.emplace(batcher, setup);
    DeferredDrawState last;
    bool haveLast = false;
    bool mirrored = false;
    for (uint32_t i = first; i < end; ++i)
    {
        if (skipFlags != nullptr && (skipFlags[i] & 1) != 0)
            continue;
        const RenderObjectEntry& entry = entries[order != nullptr ? order[i] : i];
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        const ShaderLabSubShader* subShader = EntrySubShader(entry);
        const SharedMaterialData* material = node.materials != nullptr ? node.materials[entry.materialSlot >> 1].sharedData : nullptr;
        if (subShader == nullptr || material == nullptr || material->IsPassTagDisabled(g_ShaderPassTypeTags[setup.passType]))
            continue;
        const int probeMode = DeferredNodeProbeMode(setup.lighting, node);
        if (lighting)
            SetObjectLighting(*lighting, setup, node, entry.nodeIndex, probeMode);
        const uint32_t reference =
            setup.table != nullptr ? GBufferStencilReference(node.rendererData.lightmapIndex, probeMode, node.layer, *setup.table) : 0;
        for (size_t p = 0; p < subShader->passes.size(); ++p)
        {
            ShaderLabPass* pass = subShader->passes[p];
            if (pass == nullptr || pass->GetPassType() != setup.passType)
                continue;
            const DeferredDrawState state = DrawStateOf(entry, node, *material, *pass, reference);
            int reason = haveLast ? CompareDeferredDrawState(last, state) : 1;
            if (reason == 0 && !batcher.HasSameNodeProperties(entry.nodeIndex, uint32_t(entry.subMeshIndex)))
                reason = 1;
            if (reason != 0)
            {
                batcher.Flush(reason);
                last = state;
                haveLast = true;
                SetLODFadeKeyword(passContext.keywords, node.lodFade > 0.0f);
                const bool nodeMirrored = (node.transformType & kTransformTypeOddNegativeScale) != 0;
                if (nodeMirrored != mirrored)
                {
                    device.SetUserBackfaceMode(nodeMirrored);
                    mirrored = nodeMirrored;
                }
                if (setup.probes != nullptr)
                    BindObjectLightmaps(setup, node, device, passContext.keywords);
                batcher.SetupPass(passContext, *material, entry.shader, *pass, int(p), GetRenderNodeDrawFlags(node), false, false, 0, nullptr);
                // A pass's own stencil reference adds its bits to the object's.
                if (setup.stencil != nullptr)
                    device.SetStencilState(setup.stencil, int(reference) | device.GetStencilReference());
            }
            batcher.Add(entry.nodeIndex, uint32_t(entry.subMeshIndex));
        }
    }
    batcher.Finish();
    if (mirrored)
        device.SetUserBackfaceMode(false);
    passContext.keywords.Disable(GetOrCreateShaderKeyword("INSTANCING_ON"));
    passContext.keywords.Disable(GetOrCreateShaderKeyword("PROCEDURAL_INSTANCING_ON"));
}
