// The per-object draw loop of the deferred paths' object passes (the G-buffer's "DEFERRED"
// passes, the light pre-pass's "PREPASSBASE" and "PREPASSFINAL"): one pass type of every entry,
// batched while the draw state stays equal, with each object's stencil mark and, where the pass
// lights, its per-object built-ins (lightmap scale-offsets, SH, LOD fade, probe occlusion, proxy
// volume, reflection probes) and per-batch lightmaps and shadow mask.
#pragma once
#include <cstdint>
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/nodes/RenderNode.h"

class GfxDevice;
class ShaderLabSubShader;
struct DeviceStencilState;
struct LightLayerStencilTable;
struct LightProbeContext;
struct LightProbeProxyVolumeSnapshot;
struct LightmapSettingsSharedData;
struct ReflectionProbeRecord;
struct RenderObjectEntry;
struct ShaderPassContext;
struct SharedRendererScene;

enum DeferredReflectionSource : uint8_t
{
    // The pass leaves the reflection-probe built-ins alone.
    kDeferredReflectionsUntouched = 0,
    // Both slots hold the black cubemap: deferred reflections add the probes afterwards.
    kDeferredReflectionsBlack = 1,
    // Each object's own probes, applied when they change.
    kDeferredReflectionsPerObject = 2,
};

struct DeferredObjectPassSetup
{
    int32_t passType = 10;
    // With a table, each object's mark is set with this state; null leaves the stencil alone.
    const DeviceStencilState* stencil = nullptr;
    const LightLayerStencilTable* table = nullptr;
    bool dynamicBatching = false;
    // Which nodes count as probe-lit.
    NodeLightingContext lighting;
    // Each object's "reder_LODFade" and the reflections below; false leaves every per-object
    // built-in alone.
    bool perObject = true;
    // The per-object lighting built-ins (lightmap scale-offsets, SH, proxy volume, probe
    // occlusion) and per-batch lightmaps; null leaves them alone.
    const LightProbeContext* probes = nullptr;
    // Lightmaps and shadow mask per batch; null binds none.
    const LightmapSettingsSharedData* lightmaps = nullptr;
    // The shared scene's proxy volumes; null: none.
    const LightProbeProxyVolumeSnapshot* proxyVolumes = nullptr;
    // 1: "SHADOWS_SHADOWMASK", the lightmap's mask, the probes' occlusion for unlightmapped nodes.
    int shadowMaskMode = 0;
    DeferredReflectionSource reflections = kDeferredReflectionsUntouched;
    // Per-object reflections: the scene's probes and the sky's block (null scene: the sky's).
    const SharedRendererScene* scene = nullptr;
    const float* defaultReflection = nullptr;
};

// The entry's chosen subshader, else its shader's active one; null when none runs.
const ShaderLabSubShader* EntrySubShader(const RenderObjectEntry& entry);

// The G-buffer's marks: Always, Replace, write mask 0xCF.
const DeviceStencilState* CreateGBufferStencilState(GfxDevice& device);

// A node's probe mode: 0 lightmapped, 1 ambient only, 3 lightmapped with probes, 4 light probes,
// 5 custom SH.
int DeferredNodeProbeMode(const NodeLightingContext& lighting, const RenderNode& node);

// Both probe slots on the built-in black cubemap with the default decode values.
ReflectionProbeRecord BlackCubeReflectionRecord();

// Draws the entries entries[order[i]] (entries[i] without an order) for i in [first, end), leaving
// out those whose skip flag has bit 0 (no flags: none), with the passes of setup.passType their
// material does not disable.
void DrawDeferredObjectPasses(GfxDevice& device, ShaderPassContext& passContext, RenderNodeQueue& queue, const DeferredObjectPassSetup& setup,
                              const RenderObjectEntry* entries, const uint32_t* order, const uint8_t* skipFlags, uint32_t first, uint32_t end);
