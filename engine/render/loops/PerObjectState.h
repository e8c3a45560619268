// The per-object built-ins a draw job writes between draws (lightmap scale-offsets and matrix,
// probe occlusion, main-light colour, SH): each tracker compares with what it wrote last and
// writes only on a change, flushing the batcher's pending draws first so that a batch never mixes
// values. A value the instanced layout carries per instance goes to the device block alone
// (the batcher copies it into the instance entries) and breaks nothing.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/nodes/RenderNode.h"

class DrawBatcher;
struct LightProbeContext;

// Indices of the per-object built-ins in the device's tables.
struct PerObjectBuiltinIndices
{
    int lightColor0, probesOcclusion, lightmapST, dynamicLightmapST, lodFade, worldTransformParams;
    int sh[7];             // reder_SHAr .. reder_SHC
    int specCube[8];       // reder_SpecCube0_HDR .. reder_SpecCube1_ProbePosition
    int probeVolumeMin, probeVolumeSizeInv, probeVolumeParams;
    int lightmapMatrix, probeVolumeWorldToObject;   // matrices
    int specCubeTexture[2], probeVolumeSH;          // textures
};
// Looked up once; the built-in name tables must exist.
const PerObjectBuiltinIndices& GetPerObjectBuiltinIndices();

// Bits of the instanced layout's built-in mask.
enum PerInstanceBuiltinBits : uint32_t
{
    kPerInstanceLODFade = 1u << 1,
    kPerInstanceSH = 0x7F0u,
    kPerInstanceOcclusion = 1u << 11,
    kPerInstanceLightmapST = (1u << 12) | (1u << 13),
};

// Lightmap indices above this are none (0xFFFF) or reserved (0xFFFE).
inline constexpr uint16_t kLastLightmapIndex = 0xFFFD;

// A node uses its own lightmap scale-offsets when it has a baked or real-time lightmap and is not
// part of a static batch (whose mesh carries the final UVs).
bool NodeUsesLightmapScaleOffsets(const RenderNode& node);

class PerObjectState
{
public:
    // Writes the starting values: identity scale-offsets, the default SH.
    explicit PerObjectState(DrawBatcher& batcher);

    void SetLightmapScaleOffsets(const RenderNode& node);
    // For "VERTEXLM" passes.
    void SetLightmapMatrix(const RenderNode& node);
    void SetProbeOcclusion(const Vector4f& value);
    // The main light's colour scaled by the record's occlusion; hasLight false gives zero. With
    // per-instance SH the occlusion goes into reder_SHC.w instead and the colour unscaled.
    void SetMainLightColor(bool hasLight, const ColorRGBAf& color, float occlusion);
    // Another writer (an additive light, a pass without lights) changed the light colour: the
    // next SetMainLightColor writes whatever it gets.
    void ForgetMainLightColor() { m_MainLightWritten = false; }
    void SetSH(const Vector4f (&vectors)[7]);
    void SetDefaultSH();
    // The node's SH by probe mode: 2-4 interpolated from the probes, 5 its property block, 1 the
    // ambient SH; a proxy volume that supplies the lighting and anything else give the default.
    void SetSHForNode(const LightProbeContext& probes, const RenderNode& node, int probeMode, bool volumeSuppliesLighting);

private:
    void WriteVector(int index, const Vector4f& value, uint32_t perInstanceBit);
    void WriteSH(const Vector4f (&vectors)[7], bool isDefault);

    DrawBatcher& m_Batcher;
    bool m_LightmapIdentity = true;
    Vector4f m_LightmapST[2];
    Matrix4x4f m_LightmapMatrix;
    Vector4f m_Occlusion{0.0f, 0.0f, 0.0f, 0.0f};
    float m_MainLightOcclusion = -1.0f;
    ColorRGBAf m_MainLightColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_MainLightWritten = false;
    Vector4f m_SH[7];
    bool m_DefaultSH = false;
};

// The probe occlusion of a node for the deferred G-buffer: 0 unless occlusion probes apply (the
// mixed lighting uses the shadow mask and the node has no baked lightmap) and the probe mode is 2
// or more; mode 5 takes the property block's "reder_ProbesOcclusion" when it has one.
Vector4f GetNodeProbesOcclusion(const LightProbeContext& probes, const RenderNode& node, int probeMode, bool occlusionProbesApply);
