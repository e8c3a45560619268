#include "engine/render/loops/PerObjectState.h"
#include <cmath>
#include <cstring>
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
int Vector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

int Matrix(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParamByName(name, &index);
    return index;
}

int TextureProperty(const char* name)
{
    int index = -1;
    FindBuiltinTextureParam(name, &index);
    return index;
}

PerObjectBuiltinIndices LookUpIndices()
{
    PerObjectBuiltinIndices out;
    out.lightColor0 = Vector("_LightColor0");
    out.probesOcclusion = Vector("reder_ProbesOcclusion");
    out.lightmapST = Vector("reder_LightmapST");
    out.dynamicLightmapST = Vector("reder_DynamicLightmapST");
    out.lodFade = Vector("reder_LODFade");
    out.worldTransformParams = Vector("reder_WorldTransformParams");
    const char* const sh[7] = {"reder_SHAr", "reder_SHAg", "reder_SHAb", "reder_SHBr", "reder_SHBg", "reder_SHBb", "reder_SHC"};
    for (int i = 0; i < 7; ++i)
        out.sh[i] = Vector(sh[i]);
    const char* const cubes[8] = {"reder_SpecCube0_HDR", "reder_SpecCube0_BoxMin", "reder_SpecCube0_BoxMax", "reder_SpecCube0_ProbePosition",
                                  "reder_SpecCube1_HDR", "reder_SpecCube1_BoxMin", "reder_SpecCube1_BoxMax", "reder_SpecCube1_ProbePosition"};
    for (int i = 0; i < 8; ++i)
        out.specCube[i] = Vector(cubes[i]);
    out.probeVolumeMin = Vector("reder_ProbeVolumeMin");
    out.probeVolumeSizeInv = Vector("reder_ProbeVolumeSizeInv");
    out.probeVolumeParams = Vector("reder_ProbeVolumeParams");
    out.lightmapMatrix = Matrix("reder_LightmapMatrix");
    out.probeVolumeWorldToObject = Matrix("reder_ProbeVolumeWorldToObject");
    out.specCubeTexture[0] = TextureProperty("reder_SpecCube0");
    out.specCubeTexture[1] = TextureProperty("reder_SpecCube1");
    out.probeVolumeSH = TextureProperty("reder_ProbeVolumeSH");
    return out;
}

const Vector4f kIdentityScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);

// The node's property block for its first sub-mesh (SH and occlusion are per node).
const ShaderPropertySheet* NodeBlock(const RenderNode& node)
{
    uint32_t layoutHash = 0;
    return GetNodePropertySheet(node, node.rendererData.staticBatchFirstSubMesh, layoutHash);
}

bool BlockVector(const ShaderPropertySheet* block, int builtinIndex, Vector4f& out)
{
    const int index = block != nullptr ? block->FindVector(int32_t(0x40000000u | uint32_t(builtinIndex))) : -1;
    if (index < 0)
        return false;
    std::memcpy(&out, block->GetValueAddress(index), sizeof(out));
    return true;
}
} // namespace

const PerObjectBuiltinIndices& GetPerObjectBuiltinIndices()
{
    static const PerObjectBuiltinIndices s_Indices = LookUpIndices();
    return s_Indices;
}

bool NodeUsesLightmapScaleOffsets(const RenderNode& node)
{
    const RendererData& data = node.rendererData;
    return (data.lightmapIndexDynamic <= kLastLightmapIndex || data.lightmapIndex <= kLastLightmapIndex) && data.staticBatchSubMeshCount == 0;
}

PerObjectState::PerObjectState(DrawBatcher& batcher) : m_Batcher(batcher)
{
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    m_LightmapST[0] = m_LightmapST[1] = kIdentityScaleOffset;
    batcher.WriteBuiltinVector(builtins.lightmapST, kIdentityScaleOffset, false);
    batcher.WriteBuiltinVector(builtins.dynamicLightmapST, kIdentityScaleOffset, false);
    m_LightmapMatrix = Matrix4x4f::identity;
    batcher.WriteBuiltinMatrix(builtins.lightmapMatrix, m_LightmapMatrix, false);
    GetDefaultSHConstants(m_SH);
    m_DefaultSH = true;
    for (int i = 0; i < 7; ++i)
        batcher.WriteBuiltinVector(builtins.sh[i], m_SH[i], false);
}

void PerObjectState::WriteVector(int index, const Vector4f& value, uint32_t perInstanceBit)
{
    m_Batcher.WriteBuiltinVector(index, value, !m_Batcher.IsPerInstance(perInstanceBit));
}

void PerObjectState::SetLightmapScaleOffsets(const RenderNode& node)
{
    const bool lightmapped = NodeUsesLightmapScaleOffsets(node);
    if (!lightmapped && m_LightmapIdentity)
        return;
    const Vector4f st = lightmapped ? node.rendererData.lightmapTilingOffset : kIdentityScaleOffset;
    const Vector4f dynamicST = lightmapped ? node.rendererData.lightmapTilingOffsetDynamic : kIdentityScaleOffset;
    m_LightmapIdentity = !lightmapped;
    if (st == m_LightmapST[0] && dynamicST == m_LightmapST[1])
        return;
    m_LightmapST[0] = st;
    m_LightmapST[1] = dynamicST;
    if (!m_Batcher.IsPerInstance(kPerInstanceLightmapST))
        m_Batcher.Flush(2);
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    WriteVector(builtins.lightmapST, st, kPerInstanceLightmapST);
    WriteVector(builtins.dynamicLightmapST, dynamicST, kPerInstanceLightmapST);
}

void PerObjectState::SetLightmapMatrix(const RenderNode& node)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (NodeUsesLightmapScaleOffsets(node))
    {
        const RendererData& data = node.rendererData;
        const Vector4f& st = data.lightmapIndex <= kLastLightmapIndex ? data.lightmapTilingOffset : data.lightmapTilingOffsetDynamic;
        matrix.Get(0, 0) = st.x;
        matrix.Get(1, 1) = st.y;
        matrix.Get(0, 3) = st.z;
        matrix.Get(1, 3) = st.w;
    }
    if (std::memcmp(&matrix, &m_LightmapMatrix, sizeof(matrix)) == 0)
        return;
    m_Batcher.Flush(3);
    m_LightmapMatrix = matrix;
    m_Batcher.WriteBuiltinMatrix(GetPerObjectBuiltinIndices().lightmapMatrix, matrix, true);
}

void PerObjectState::SetProbeOcclusion(const Vector4f& value)
{
    const Vector4f d = value - m_Occlusion;
    if (d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w <= 9.9999994e-11f)
        return;
    m_Occlusion = value;
    if (!m_Batcher.IsPerInstance(kPerInstanceOcclusion))
        m_Batcher.Flush(4);
    WriteVector(GetPerObjectBuiltinIndices().probesOcclusion, value, kPerInstanceOcclusion);
}

void PerObjectState::SetMainLightColor(bool hasLight, const ColorRGBAf& color, float occlusion)
{
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    const ColorRGBAf base = hasLight ? color : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_Batcher.IsPerInstance(kPerInstanceSH))
    {
        // The occlusion travels with the instance; the colour stays unscaled for every instance.
        Vector4f shc = m_Batcher.GetBuiltins().vectors[builtins.sh[6]];
        shc.w = occlusion;
        m_Batcher.WriteBuiltinVector(builtins.sh[6], shc, false);
        m_Batcher.WriteBuiltinVector(builtins.lightColor0, Vector4f(base.r, base.g, base.b, base.a), false);
        m_MainLightWritten = false;
        return;
    }
    // The colour is compared too: two main lights of equal occlusion still differ in colour.
    if (m_MainLightWritten && std::fabs(occlusion - m_MainLightOcclusion) <= 1e-6f && base == m_MainLightColor)
        return;
    m_Batcher.Flush(5);
    m_MainLightOcclusion = occlusion;
    m_MainLightColor = base;
    m_MainLightWritten = true;
    m_Batcher.WriteBuiltinVector(builtins.lightColor0, Vector4f(base.r * occlusion, base.g * occlusion, base.b * occlusion, base.a * occlusion), true);
}

void PerObjectState::WriteSH(const Vector4f (&vectors)[7], bool isDefault)
{
    if (isDefault == m_DefaultSH && std::memcmp(vectors, m_SH, sizeof(m_SH)) == 0)
        return;
    std::memcpy(m_SH, vectors, sizeof(m_SH));
    m_DefaultSH = isDefault;
    if (!m_Batcher.IsPerInstance(kPerInstanceSH))
        m_Batcher.Flush(6);
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    for (int i = 0; i < 7; ++i)
        WriteVector(builtins.sh[i], vectors[i], kPerInstanceSH);
}

void PerObjectState::SetSH(const Vector4f (&vectors)[7])
{
    WriteSH(vectors, false);
}

void PerObjectState::SetDefaultSH()
{
    Vector4f vectors[7];
    GetDefaultSHConstants(vectors);
    WriteSH(vectors, true);
}

void PerObjectState::SetSHForNode(const LightProbeContext& probes, const RenderNode& node, int probeMode, bool volumeSuppliesLighting)
{
    if (volumeSuppliesLighting)
    {
        SetDefaultSH();
        return;
    }
    Vector4f vectors[7];
    GetDefaultSHConstants(vectors);
    if (probeMode >= 2 && probeMode <= 4)
        // The node's SH was interpolated from the probes when it was filled.
        node.lightProbeSH.GetShaderConstants(vectors);
    else if (probeMode == 5)
    {
        const ShaderPropertySheet* block = NodeBlock(node);
        for (int i = 0; i < 7; ++i)
            BlockVector(block, GetPerObjectBuiltinIndices().sh[i], vectors[i]);
    }
    else if (probeMode == 1)
        std::memcpy(vectors, probes.ambientSH, sizeof(vectors));
    else
    {
        SetDefaultSH();
        return;
    }
    SetSH(vectors);
}

Vector4f GetNodeProbesOcclusion(const LightProbeContext& probes, const RenderNode& node, int probeMode, bool occlusionProbesApply)
{
    if (!occlusionProbesApply || probeMode < 2)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4f value;
    if (probeMode == 5 && BlockVector(NodeBlock(node), GetPerObjectBuiltinIndices().probesOcclusion, value))
        return value;
    ProbeInterpolation record;
    probes.FindTetrahedron(node.worldBounds.GetCenter(), node.lightProbeReference, record);
    return probes.GetProbesOcclusion(record);
}
