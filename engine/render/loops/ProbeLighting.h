// Probe lighting of one camera render: SH and probe occlusion interpolated from the scene's light
// probes, and the trackers that apply light-probe proxy volumes, reflection probes and LOD fade
// to the device's built-ins and the draw batcher's sheet only when they change.
#pragma once
#include <cstdint>
#include <limits>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/SphericalHarmonicsL2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/nodes/RenderNode.h"

class DrawBatcher;
class LightProbeProxyVolumeManager;
struct LightProbeProxyVolumeSnapshot;
class LightmapSettings;
struct LightProbeProxyVolumeShaderData;
class RenderSettings;
class Renderer;
class ShaderPropertySheet;
struct BuiltinShaderParamValues;
struct LightProbeTetrahedralization;
struct ShaderKeywordSet;
class GfxDevice;

// Per probe: the baked lights it holds occlusion for (-1: none), their occlusion and the shadow
// mask channel of each (-1: none).
struct LightProbeOcclusion
{
    int32_t lightIndex[4] = {-1, -1, -1, -1};
    float occlusion[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int8_t channel[4] = {-1, -1, -1, -1};
};

// A scene's light-probe set as the context reads it; arrays hold one entry per probe.
struct LightProbeSetView
{
    const LightProbeTetrahedralization* tetrahedralization = nullptr;
    const SphericalHarmonicsL2* bakedSH = nullptr;
    int32_t bakedCount = 0;
    const LightProbeOcclusion* occlusion = nullptr;
    int32_t occlusionCount = 0;
    const SphericalHarmonicsL2* realtimeSH = nullptr;
    int32_t realtimeCount = 0;
};

// Weights of a tetrahedron's probes, or one probe (weights unused).
struct ProbeInterpolation
{
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t index = -1;
    bool isTetrahedron = false;
};

void InitProbeInterpolation(int32_t probeIndex, ProbeInterpolation& out);

enum LightProbeContextFlags : uint8_t
{
    kContextHasLightProbes = 1,
    kContextHasProbeData = 2,
};

// One per camera render: filled on the main thread, read-only while the draw jobs run.
struct LightProbeContext
{
    // Renderers filling nodes interpolate through this; Init points it at the probe set.
    void (*interpolate)(const LightProbeContext& context, const Vector3f& position, int32_t& tetrahedron, SphericalHarmonicsL2& out) = nullptr;
    void* userData = nullptr;

    SphericalHarmonicsL2 ambientProbe;
    Vector4f ambientSH[SphericalHarmonicsL2::kShaderConstantCount];
    float indirectOutputScale = 1.0f;
    LightProbeSetView probes;
    uint8_t flags = 0;

    // The scene's ambient probe, output scale and loaded probes (cells and real-time coefficients).
    void Init(LightmapSettings* lightmapSettings, const RenderSettings* renderSettings);
    void Init(const SphericalHarmonicsL2& ambient, float outputScale, const LightProbeSetView* probeSet);

    // False (index -1) without tetrahedra; else the walk from the hint.
    bool FindTetrahedron(const Vector3f& position, int32_t hintIndex, ProbeInterpolation& out) const;
    // Modes: 2 baked, 3 real-time (times the indirect output scale), 4 both.
    void GetProbeSH(int32_t probeIndex, int probeMode, SphericalHarmonicsL2& out) const;
    void InterpolateSH(const ProbeInterpolation& record, int probeMode, SphericalHarmonicsL2& out) const;
    float GetLightOcclusion(const ProbeInterpolation& record, int32_t lightIndex) const;
    Vector4f GetProbesOcclusion(const ProbeInterpolation& record) const;
};

// A light-probe proxy volume as a node uses it; the default is the state without a volume (an
// unbounded box).
struct LightProbeProxyVolumeRecord
{
    int32_t textures[2] = {0, 0};
    float texelValue = 1.0f;
    Vector3f center{0.0f, 0.0f, 0.0f};
    Vector3f extent{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Matrix4x4f worldToObject = Matrix4x4f::identity;
    uint8_t localSpace = 1;
    uint8_t usesSH = 1;   // 0: the volume supplies the lighting and the SH stays at its default
};
LightProbeProxyVolumeRecord MakeProxyVolumeRecord(const LightProbeProxyVolumeShaderData& volume);

// -1 without a manager, when volumes are off this frame or the renderer does not use one (usage
// 2); else the volume on its own GameObject, else on its override GameObject.
int16_t GetLightProbeProxyVolumeIndex(const LightProbeProxyVolumeManager* manager, const Renderer& renderer);

class ProbeVolumeTracker
{
public:
    // Writes the default volume state to the device block.
    void Init(DrawBatcher& batcher, const LightProbeProxyVolumeRecord& defaultRecord);
    // Call when the node's volume index or probe mode differ from the last (NeedsApply).
    bool NeedsApply(int16_t volumeIndex, int probeMode) const { return uint16_t(volumeIndex) != m_LastIndex || probeMode != m_LastMode; }
    void Apply(int16_t volumeIndex, const LightProbeProxyVolumeRecord& record, int probeMode, bool enabled);
    // The node's volume from the manager's shader records (none: the default state), applied
    // when its index or the probe mode changed.
    void SetProbeVolume(const LightProbeProxyVolumeSnapshot* volumes, const RenderNode& node, int probeMode);
    // One additional light's occlusion state: shadowed lights read the node's volume, the others
    // none (the default state).
    void SetForLight(const LightProbeProxyVolumeSnapshot* volumes, const RenderNode& node, int probeMode, bool lightHasShadows);

private:
    void SetVolume(const LightProbeProxyVolumeSnapshot* volumes, int16_t index, int probeMode);

    DrawBatcher* m_Batcher = nullptr;
    uint16_t m_LastIndex = 0xFFFF;
    int32_t m_LastMode = 4;
};

// Two probe slots and the blend between them; compared bytewise.
struct ReflectionProbeSlot
{
    float center[3];
    float extent[3];
    int32_t textureID;
    float hdr[4];
    float position[4];   // w: box projection
};
struct ReflectionProbeRecord
{
    ReflectionProbeSlot slots[2];
    float blend;
};

class ReflectionProbeTracker
{
public:
    void Init(DrawBatcher& batcher);
    // Applies only a record that differs from the last applied one.
    void Set(const ReflectionProbeRecord& record);
    bool IsCurrent(const ReflectionProbeRecord& record) const;

private:
    DrawBatcher* m_Batcher = nullptr;
    ReflectionProbeRecord m_Last;
};

class LODFadeTracker
{
public:
    void Init(DrawBatcher& batcher);
    // Keeps the batch while the fade stays in its sixteenth.
    void Set(float fade);

private:
    DrawBatcher* m_Batcher = nullptr;
    float m_Last = 0.0f;
};

void SetLODFadeKeyword(ShaderKeywordSet& keywords, bool on);
void SetLODFadeDirect(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, float fade);
void SetSHConstants(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, const Vector4f (&vectors)[7], bool on);
void SetOddNegativeScale(BuiltinShaderParamValues& builtins, bool flip);
