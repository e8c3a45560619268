#include "engine/render/loops/ProbeLighting.h"
#include <cmath>
#include <cstring>
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/objects/GameObject.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/shaders/ShaderKeywords.h"

namespace
{
constexpr int kLightProbeSHKeyword = 16;
constexpr int kLODFadeCrossfadeKeyword = 24;

void InterpolateAtPosition(const LightProbeContext& context, const Vector3f& position, int32_t& tetrahedron, SphericalHarmonicsL2& out)
{
    ProbeInterpolation record;
    out.Clear();
    if (!context.FindTetrahedron(position, tetrahedron, record))
        return;
    tetrahedron = record.index;
    context.InterpolateSH(record, 4, out);
}

// The probes of a record with their weights: one probe with weight 1, or a cell's 3 or 4; false
// for an index outside the probes or cells.
int ProbesOf(const LightProbeContext& context, const ProbeInterpolation& record, int32_t (&probes)[4], float (&weights)[4])
{
    if (!record.isTetrahedron)
    {
        probes[0] = record.index;
        weights[0] = 1.0f;
        return 1;
    }
    const LightProbeTetrahedralization* cells = context.probes.tetrahedralization;
    if (cells == nullptr || record.index < 0 || size_t(record.index) >= cells->tetrahedra.size())
        return -1;
    const Tetrahedron& cell = cells->tetrahedra[size_t(record.index)];
    const int count = cell.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < count; ++i)
    {
        probes[i] = cell.indices[i];
        weights[i] = record.weights[i];
    }
    return count;
}

const LightProbeOcclusion* OcclusionOf(const LightProbeContext& context, int32_t probe)
{
    return probe >= 0 && probe < context.probes.occlusionCount ? &context.probes.occlusion[probe] : nullptr;
}

float OcclusionForLight(const LightProbeOcclusion* probe, int32_t lightIndex)
{
    if (probe != nullptr)
        for (int i = 0; i < 4; ++i)
            if (probe->lightIndex[i] == lightIndex)
                return probe->occlusion[i];
    return 1.0f;
}
} // namespace

void InitProbeInterpolation(int32_t probeIndex, ProbeInterpolation& out)
{
    out = ProbeInterpolation();
    out.index = probeIndex;
}

void LightProbeContext::Init(LightmapSettings* lightmapSettings, const RenderSettings* renderSettings)
{
    const SphericalHarmonicsL2 ambient = renderSettings != nullptr ? renderSettings->GetAmbientProbeInUse() : SphericalHarmonicsL2();
    const float scale = lightmapSettings != nullptr ? lightmapSettings->GetSharedData().giSettings.m_IndirectOutputScale : 1.0f;
    // The loaded probes carry their cells, their baked coefficients and, with real-time GI,
    // real-time coefficients; occlusion is not stored.
    LightProbeSetView view;
    if (lightmapSettings != nullptr && lightmapSettings->HasLightProbes())
    {
        const LightProbes& probes = *lightmapSettings->GetLightProbes();
        view.tetrahedralization = &probes.GetTetrahedralization();
        view.bakedSH = probes.GetBakedCoefficients().data();
        view.bakedCount = int32_t(probes.GetBakedCoefficients().size());
        if (const LightProbes::Coefficients* realtime = probes.GetRealtimeCoefficients())
        {
            view.realtimeSH = realtime->data();
            view.realtimeCount = int32_t(realtime->size());
        }
    }
    Init(ambient, scale, &view);
}

void LightProbeContext::Init(const SphericalHarmonicsL2& ambient, float outputScale, const LightProbeSetView* probeSet)
{
    ambientProbe = ambient;
    ambientProbe.GetShaderConstants(ambientSH);
    indirectOutputScale = outputScale;
    const bool hasProbes = probeSet != nullptr && probeSet->tetrahedralization != nullptr && !probeSet->tetrahedralization->positions.empty();
    probes = hasProbes ? *probeSet : LightProbeSetView();
    flags = hasProbes ? uint8_t(kContextHasLightProbes | (probes.tetrahedralization->tetrahedra.empty() ? 0 : kContextHasProbeData)) : 0;
    interpolate = hasProbes ? InterpolateAtPosition : nullptr;
    userData = nullptr;
}

bool LightProbeContext::FindTetrahedron(const Vector3f& position, int32_t hintIndex, ProbeInterpolation& out) const
{
    out = ProbeInterpolation();
    if (probes.tetrahedralization == nullptr || probes.tetrahedralization->tetrahedra.empty())
        return false;
    int32_t index = hintIndex;
    const Vector4f weights = ::FindTetrahedron(*probes.tetrahedralization, position, index);
    out.weights[0] = weights.x;
    out.weights[1] = weights.y;
    out.weights[2] = weights.z;
    out.weights[3] = weights.w;
    out.index = index;
    out.isTetrahedron = true;
    return true;
}

void LightProbeContext::GetProbeSH(int32_t probeIndex, int probeMode, SphericalHarmonicsL2& out) const
{
    out.Clear();
    if ((probeMode == 2 || probeMode == 4) && probes.bakedSH != nullptr && probeIndex >= 0 && probeIndex < probes.bakedCount)
        out = probes.bakedSH[probeIndex];
    if ((probeMode == 3 || probeMode == 4) && probes.realtimeSH != nullptr && probeIndex >= 0 && probeIndex < probes.realtimeCount)
        out.AddWeighted(probes.realtimeSH[probeIndex], indirectOutputScale);
}

void LightProbeContext::InterpolateSH(const ProbeInterpolation& record, int probeMode, SphericalHarmonicsL2& out) const
{
    if (!record.isTetrahedron)
    {
        GetProbeSH(record.index, probeMode, out);
        return;
    }
    out.Clear();
    int32_t probeIndices[4];
    float weights[4];
    const int count = ProbesOf(*this, record, probeIndices, weights);
    for (int i = 0; i < count; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetProbeSH(probeIndices[i], probeMode, probe);
        out.AddWeighted(probe, weights[i]);
    }
}

float LightProbeContext::GetLightOcclusion(const ProbeInterpolation& record, int32_t lightIndex) const
{
    if (lightIndex < 0 || probes.occlusion == nullptr)
        return 1.0f;
    int32_t probeIndices[4];
    float weights[4];
    const int count = ProbesOf(*this, record, probeIndices, weights);
    if (count < 0)
        return 1.0f;
    if (!record.isTetrahedron)
        return OcclusionForLight(OcclusionOf(*this, record.index), lightIndex);
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += weights[i] * OcclusionForLight(OcclusionOf(*this, probeIndices[i]), lightIndex);
    return sum;
}

Vector4f LightProbeContext::GetProbesOcclusion(const ProbeInterpolation& record) const
{
    int32_t probeIndices[4];
    float weights[4];
    const int count = probes.occlusion != nullptr ? ProbesOf(*this, record, probeIndices, weights) : -1;
    if (count < 0)
        return Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool received[4] = {false, false, false, false};
    for (int i = 0; i < count; ++i)
    {
        const LightProbeOcclusion* probe = OcclusionOf(*this, probeIndices[i]);
        if (probe == nullptr)
            continue;
        for (int e = 0; e < 4; ++e)
        {
            const int c = probe->channel[e];
            if (c < 0 || c > 3)
                continue;
            sums[c] += weights[i] * probe->occlusion[e];
            received[c] = true;
        }
    }
    return Vector4f(received[0] ? sums[0] : 1.0f, received[1] ? sums[1] : 1.0f, received[2] ? sums[2] : 1.0f, received[3] ? sums[3] : 1.0f);
}

LightProbeProxyVolumeRecord MakeProxyVolumeRecord(const LightProbeProxyVolumeShaderData& volume)
{
    LightProbeProxyVolumeRecord record;
    record.textures[0] = volume.combinedTexture;
    record.textures[1] = volume.realtimeTexture;
    record.texelValue = volume.combinedTextureWidth > 0 ? 1.0f / float(volume.combinedTextureWidth) : 1.0f;
    record.center = volume.boxCenter;
    record.extent = volume.boxExtent;
    record.worldToObject = Matrix4x4f::identity;
    if (volume.localSpace)
        Matrix4x4f::InvertAffine(volume.localToWorld, record.worldToObject);
    record.localSpace = volume.localSpace ? 1 : 0;
    record.usesSH = 0;
    return record;
}

int16_t GetLightProbeProxyVolumeIndex(const LightProbeProxyVolumeManager* manager, const Renderer& renderer)
{
    if (manager == nullptr || !manager->IsEnabled())
        return -1;
    const uint32_t usage = (renderer.GetRendererData().rendererData.m_RendererFlags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift;
    if (usage != kLightProbeUsageProxyVolume)
        return -1;
    if (const GameObject* own = renderer.GetGameObjectPtr())
        if (const int32_t index = manager->FindVolumeIndex(own->GetInstanceID()); index >= 0)
            return int16_t(index);
    const InstanceID overrideObject = renderer.GetLightProbeVolumeOverrideID();
    const int32_t index = overrideObject != 0 ? manager->FindVolumeIndex(overrideObject) : -1;
    return int16_t(index >= 0 ? index : -1);
}

namespace
{
void WriteVolume(DrawBatcher& batcher, const LightProbeProxyVolumeRecord& record, const Vector4f& sizeInv, bool enabled, int textureSlot, bool toSheet)
{
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    const Vector3f min = record.center - record.extent;
    batcher.WriteBuiltinVector(builtins.probeVolumeMin, Vector4f(min.x, min.y, min.z, 0.0f), toSheet);
    batcher.WriteBuiltinVector(builtins.probeVolumeSizeInv, sizeInv, toSheet);
    batcher.WriteBuiltinMatrix(builtins.probeVolumeWorldToObject, record.worldToObject, toSheet);
    const Vector4f params(enabled ? 1.0f : 0.0f, record.localSpace != 0 ? 1.0f : 0.0f, record.texelValue, 0.0f);
    batcher.WriteBuiltinVector(builtins.probeVolumeParams, params, toSheet);
    batcher.WriteBuiltinTexture(builtins.probeVolumeSH, record.textures[textureSlot], toSheet);
}
} // namespace

void ProbeVolumeTracker::Init(DrawBatcher& batcher, const LightProbeProxyVolumeRecord& defaultRecord)
{
    m_Batcher = &batcher;
    m_LastIndex = 0xFFFF;
    m_LastMode = 4;
    WriteVolume(batcher, defaultRecord, Vector4f(1.0f, 1.0f, 1.0f, 0.0f), false, 0, false);
}

void ProbeVolumeTracker::Apply(int16_t volumeIndex, const LightProbeProxyVolumeRecord& record, int probeMode, bool enabled)
{
    if (m_Batcher->HasPendingDraws())
        m_Batcher->Flush(1);
    Vector4f sizeInv(1.0f, 1.0f, 1.0f, 0.0f);
    const Vector3f& e = record.extent;
    if (enabled && e.x * e.x + e.y * e.y + e.z * e.z > 1e-10f)
        sizeInv = Vector4f(0.5f / e.x, 0.5f / e.y, 0.5f / e.z, 0.0f);
    WriteVolume(*m_Batcher, record, sizeInv, enabled, probeMode == 3 ? 1 : 0, true);
    m_LastIndex = uint16_t(volumeIndex);
    m_LastMode = probeMode;
}

namespace
{
void WriteReflectionProbe(DrawBatcher& batcher, const ReflectionProbeRecord& record, bool toSheet)
{
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    for (int s = 0; s < 2; ++s)
    {
        const ReflectionProbeSlot& slot = record.slots[s];
        const int* v = builtins.specCube + 4 * s;
        batcher.WriteBuiltinVector(v[0], Vector4f(slot.hdr[0], slot.hdr[1], slot.hdr[2], slot.hdr[3]), toSheet);
        batcher.WriteBuiltinVector(v[1], Vector4f(slot.center[0] - slot.extent[0], slot.center[1] - slot.extent[1], slot.center[2] - slot.extent[2],
                                                  s == 0 ? record.blend : 1.0f),
                                   toSheet);
        batcher.WriteBuiltinVector(v[2], Vector4f(slot.center[0] + slot.extent[0], slot.center[1] + slot.extent[1], slot.center[2] + slot.extent[2], 1.0f),
                                   toSheet);
        batcher.WriteBuiltinVector(v[3], Vector4f(slot.position[0], slot.position[1], slot.position[2], slot.position[3]), toSheet);
        batcher.WriteBuiltinTexture(builtins.specCubeTexture[s], slot.textureID, toSheet);
    }
}
} // namespace

void ProbeVolumeTracker::SetProbeVolume(const LightProbeProxyVolumeSnapshot* volumes, const RenderNode& node, int probeMode)
{
    SetVolume(volumes, int16_t(node.lightProbeProxyVolumeIndex), probeMode);
}

void ProbeVolumeTracker::SetForLight(const LightProbeProxyVolumeSnapshot* volumes, const RenderNode& node, int probeMode, bool lightHasShadows)
{
    SetVolume(volumes, lightHasShadows ? int16_t(node.lightProbeProxyVolumeIndex) : int16_t(-1), probeMode);
}

void ProbeVolumeTracker::SetVolume(const LightProbeProxyVolumeSnapshot* volumes, int16_t index, int probeMode)
{
    if (!NeedsApply(index, probeMode))
        return;
    const bool valid = volumes != nullptr && index >= 0 && size_t(index) < volumes->shaderData.size();
    const LightProbeProxyVolumeRecord record = valid ? MakeProxyVolumeRecord(volumes->shaderData[size_t(index)]) : LightProbeProxyVolumeRecord();
    Apply(index, record, probeMode, valid && volumes->enabled);
}

void ReflectionProbeTracker::Init(DrawBatcher& batcher)
{
    m_Batcher = &batcher;
    std::memset(&m_Last, 0, sizeof(m_Last));
    WriteReflectionProbe(batcher, m_Last, false);
}

bool ReflectionProbeTracker::IsCurrent(const ReflectionProbeRecord& record) const
{
    return std::memcmp(&record, &m_Last, sizeof(record)) == 0;
}

void ReflectionProbeTracker::Set(const ReflectionProbeRecord& record)
{
    if (IsCurrent(record))
        return;
    if (m_Batcher->HasPendingDraws())
        m_Batcher->Flush(17);
    WriteReflectionProbe(*m_Batcher, record, true);
    m_Last = record;
}

namespace
{
Vector4f LODFadeValue(float fade)
{
    const float a = std::fabs(fade);
    const float q = std::min(std::floor(16.0f * a), 15.0f) / 16.0f;
    return Vector4f(a, q, 0.0f, 0.0f);
}

bool SameLODFade(float a, float b)
{
    if ((a < 0.0f) != (b < 0.0f))
        return false;
    if (a == 0.0f && b == 0.0f)
        return true;
    if (a < 0.0f)
        return std::fabs(a - b) <= 1e-6f;
    return a > 0.0f && b > 0.0f && std::floor(16.0f * a) == std::floor(16.0f * b);
}
} // namespace

void LODFadeTracker::Init(DrawBatcher& batcher)
{
    m_Batcher = &batcher;
    m_Last = 0.0f;
    batcher.WriteBuiltinVector(GetPerObjectBuiltinIndices().lodFade, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
}

void LODFadeTracker::Set(float fade)
{
    const int index = GetPerObjectBuiltinIndices().lodFade;
    if (m_Batcher->IsPerInstance(kPerInstanceLODFade))
        m_Batcher->WriteBuiltinVector(index, LODFadeValue(fade), false);
    else if (!SameLODFade(fade, m_Last))
    {
        m_Batcher->Flush(1);
        m_Batcher->WriteBuiltinVector(index, LODFadeValue(fade), true);
    }
    m_Last = fade;
}

void SetLODFadeKeyword(ShaderKeywordSet& keywords, bool on)
{
    if (on)
        keywords.Enable(kLODFadeCrossfadeKeyword);
    else
        keywords.Disable(kLODFadeCrossfadeKeyword);
}

void SetLODFadeDirect(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, float fade)
{
    builtins.vectors[GetPerObjectBuiltinIndices().lodFade] = LODFadeValue(fade);
    builtins.dirty = true;
    SetLODFadeKeyword(keywords, fade > 0.0f);
}

void SetSHConstants(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, const Vector4f (&vectors)[7], bool on)
{
    if (on)
        keywords.Enable(kLightProbeSHKeyword);
    else
        keywords.Disable(kLightProbeSHKeyword);
    const PerObjectBuiltinIndices& indices = GetPerObjectBuiltinIndices();
    for (int i = 0; i < 7; ++i)
        builtins.vectors[indices.sh[i]] = vectors[i];
    builtins.dirty = true;
}

void SetOddNegativeScale(BuiltinShaderParamValues& builtins, bool flip)
{
    builtins.vectors[GetPerObjectBuiltinIndices().worldTransformParams].w = flip ? -1.0f : 1.0f;
    builtins.dirty = true;
}
