// The decisions of the deferred shading path: which opaque entries the G-buffer takes and in what
// order, the stencil marks the G-buffer writes and the lights and reflection probes test, the
// G-buffer's targets, and how each light and probe volume is drawn and blended.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/Object.h"
#include "engine/render/loops/DeferredLightVolumes.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/nodes/RenderNode.h"

struct ActiveLights;
struct LightData;


// ---------------------------------------------------------------------------------------------
// Layers and stencil bits.

// Up to four lit layers get a stencil bit each (the first set bit of the mask bit 3, then 2, 1, 0);
// count counts every set bit, also those past the fourth.
struct LightLayerStencilTable
{
    uint32_t mask = 0;
    int32_t bits[32];
    int32_t count = 0;
};
LightLayerStencilTable BuildLightLayerStencilTable(uint32_t mask);
// The stencil bits of the layers a light with this culling mask leaves out (-1: none).
uint32_t LightExcludedLayersStencil(uint32_t cullingMask, const LightLayerStencilTable& table);
// The layers at least one of the lights leaves out; lights whose mask is 0 do not count.
uint32_t LayersExcludedByAnyLight(const uint32_t* cullingMasks, int count);

inline constexpr uint32_t kGBufferStencilReadMask = 0xFF;
inline constexpr uint32_t kGBufferStencilWriteMask = 0xCF;
inline constexpr uint16_t kLightmapIndexNone = 0xFFFF;
inline constexpr uint16_t kLightmapIndexDynamicOnly = 0xFFFE;

// Bit 7 always; bit 6 for objects without lightmap whose probe mode is below 2; the layer's bit.
uint32_t GBufferStencilReference(uint16_t lightmapIndex, int probeMode, int layer, const LightLayerStencilTable& table);

// ---------------------------------------------------------------------------------------------
// Sorting and classification.

// Layer, queue, static batches first (by material, batch, first sub-mesh), then coarse distance,
// lightmap indices, material, instancing key descending and distance descending.
bool CompareDeferredEntries(const RenderObjectEntry& a, const RenderNode& nodeA, const RenderObjectEntry& b, const RenderNode& nodeB,
                            bool coarseDistance);
// The same order as a three-way answer: negative when a is drawn first, positive when b is, 0
// when neither.
int OrderDeferredEntries(const RenderObjectEntry& a, const RenderNode& nodeA, const RenderObjectEntry& b, const RenderNode& nodeB, bool coarseDistance);

// 0: no shadow mask; 1: written to a fifth G-buffer target; 2: lightmapped objects go forward.
int DeferredShadowMaskMode(bool visibleLightsNeedShadowMask, int maxRenderTargets);
// The main light's direct light is already in the lightmaps of static objects: a mixed light
// of bake kind 1, the same mark the per-object light lists read.
bool DeferredFirstLightBaked(const ActiveLights& lights);
// The entry draws forward: it is lightmapped or probe-lit while the main light's direct light is
// baked, or it carries a lightmap while shadow masks go forward.
bool DeferredEntryGoesForward(uint16_t lightmapIndex, int probeMode, bool firstLightBaked, int shadowMaskMode);

// Entries per G-buffer job: at least 128.
int DeferredEntriesPerJob(int entryCount, int jobCount);

// ---------------------------------------------------------------------------------------------
// G-buffer targets.

inline constexpr int32_t kRTFormatARGB2101010 = 8;
// Format 0 (8-bit RGBA), or for targets 2 and 3 10:10:10:2 where it renders.
int32_t GBufferTargetFormat(int index, bool rgb10a2Renders);
// Four targets, five with a shadow-mask target.
int GBufferTargetCount(int shadowMaskMode);
// Reason for a new batch between two consecutive draw states; 0 when equal.
struct DeferredDrawState
{
    const void* material = nullptr;
    const void* pass = nullptr;
    // Subshader in bits 0-14, odd negative scale bit 15, LOD fade bit 16.
    uint32_t word = 0;
    uint32_t lightmapIndices = 0;
    uint32_t stencilReference = 0;
};
int CompareDeferredDrawState(const DeferredDrawState& a, const DeferredDrawState& b);

// ---------------------------------------------------------------------------------------------
// Lights.

enum DeferredCompare : int32_t
{
    kStencilCompareEqual = 3,
    kStencilCompareNotEqual = 6,
    kStencilCompareAlways = 8,
};
enum DeferredStencilOp : int32_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpInvert = 5,
};

struct DeferredStencil
{
    uint32_t readMask;
    uint32_t writeMask;
    int32_t compare;
    int32_t passOp;
    int32_t failOp;
    int32_t depthFailOp;
    uint32_t reference;
};
// The stencil a light draws with: G-buffer pixels of its layers, non-lightmapped ones in lightmap
// mode 1, and for a marked volume only the pixels the marking left bit 4 on (clearing it again).
DeferredStencil DeferredLightStencil(uint32_t excludedLayerBits, int lightmapMode, bool markedVolume);
// The stencil of the marking pass: depth-fail inverts bit 4.
DeferredStencil LightVolumeMarkStencil(uint32_t excludedLayerBits);

enum DeferredLightType : int32_t
{
    kDeferredLightSpot = 0,
    kDeferredLightDirectional = 1,
    kDeferredLightPoint = 2,
};
struct DeferredLightGeometry
{
    bool asQuad;
    bool markedVolume;
    // Front faces with depth test Greater: the volume holds the camera.
    bool frontFacesGreater;
};
DeferredLightGeometry ChooseDeferredLightGeometry(int lightType, int lightmapMode, bool crossesNear, bool crossesFar);

struct BlendFactors
{
    int32_t source;
    int32_t destination;
};
// HDR adds (one, one); LDR multiplies the encoded light buffer (destination colour, zero).
BlendFactors DeferredLightBlend(bool hdr);

// "reder_WorldToLight": a spot's cone onto (0..1, 0..1) with w = -depth along its axis; a
// directional light's cookie plane; a point light's local space; area lights identity.
Matrix4x4f DeferredWorldToLight(const LightData& light);

// Quality "hard only" turns soft shadows hard.
int DeferredShadowType(int lightShadowType, int qualityShadows);
// (1 - strength, fade.y, fade.z, fade.w), z and w zero for lights whose direct light is baked.
void DeferredLightShadowData(float strength, const float fade[4], int lightmapMode, float out[4]);

// ---------------------------------------------------------------------------------------------
// Reflection probes.

struct DeferredProbeGeometry
{
    bool asQuad;
    bool markedVolume;
    bool frontFacesGreater;
};
// From the volume's view-depth range against the camera's near and far planes.
DeferredProbeGeometry ChooseDeferredProbeGeometry(float nearEnd, float farEnd, float nearPlane, float farPlane);
// Lower importance first; equal importance: the larger probe first, so smaller ones blend over it.
bool CompareReflectionProbes(int importanceA, float halfSizeSqrA, int importanceB, float halfSizeSqrB);

// ---------------------------------------------------------------------------------------------
// The loop.

class RenderTexture;
struct CullResults;

inline constexpr int32_t kPassTypeDeferred = 10;
inline constexpr int kDeferredMinimumPasses = 2;

struct DeferredOutputs
{
    // The render texture whose depth later passes use.
    RenderTexture* depthSource = nullptr;
    RenderTexture* depthNormals = nullptr;
    bool depthCopied = false;
};

// Why the deferred path cannot draw a camera here; 0 when it can.
enum DeferredUnavailable : int
{
    kDeferredAvailable = 0,
    kDeferredNoMaterial = 1,
    kDeferredTooFewTargets = 2,
    kDeferredNoCameraTexture = 3,
};
// The G-buffer needs four colour targets next to the camera's own texture target (GL cannot pair
// texture colour targets with the back buffer's depth).
int DeferredPathAvailability(bool haveMaterial, int maxRenderTargets, bool cameraHasTexture);

class DeferredRenderLoop
{
public:
    // Draws the opaque list deferred: G-buffer, lights, final pass. Entries the G-buffer cannot
    // take are appended to forwardList. Returns false, having drawn nothing, when the path cannot
    // run for this camera; the caller then draws the whole list forward.
    static bool Execute(RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& opaque, dynamic_array<RenderObjectEntry>& forwardList,
                        CullResults& results, DeferredOutputs& outputs);
};
// Frees the hidden deferred shading material.
void CleanupDeferredMaterials();
