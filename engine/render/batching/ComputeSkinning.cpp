#include "engine/render/batching/ComputeSkinning.h"
#include <mutex>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/materials/ComputeShader.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
BuiltinComputeShaderLoader s_ComputeShaderLoader = nullptr;
ComputeShader* s_SkinningShader = nullptr;
ComputeShader* s_BlendShapeShader = nullptr;

struct SkinningNames
{
    ShaderPropertyName bones, sourceVBO, sourceSkin, vertsOut, vertCount;
    ShaderPropertyName inOutVertices, shapeVertices, firstVert, weight;
};

const SkinningNames& GetSkinningNames()
{
    static SkinningNames names;
    static std::once_flag once;
    std::call_once(once, [] {
        names.bones.Init("g_mBones");
        names.sourceVBO.Init("g_SourceVBO");
        names.sourceSkin.Init("g_SourceSkin");
        names.vertsOut.Init("g_MeshVertsOut");
        names.vertCount.Init("g_VertCount");
        names.inOutVertices.Init("inOutMeshVertices");
        names.shapeVertices.Init("inBlendShapeVertices");
        names.firstVert.Init("g_FirstVert");
        names.weight.Init("g_Weight");
    });
    return names;
}

// Only positions, normals and tangents may be asked for, and positions always.
bool ValidSkinChannels(uint32_t channelFlags)
{
    return (channelFlags & ~6u) == 1u;
}

class ComputeShaderKernels : public SkinningKernels
{
public:
    explicit ComputeShaderKernels(ComputeShader& shader) : m_Shader(shader) {}
    void SetInt(int32_t name, int32_t value) override { m_Shader.SetValueParam(name, 4, &value, false); }
    void SetFloat(int32_t name, float value) override { m_Shader.SetValueParam(name, 4, &value, false); }
    void SetBuffer(uint32_t kernel, int32_t name, GfxBuffer* buffer) override
    {
        m_Shader.SetBufferParam(kernel, name, buffer != nullptr ? uint32_t(buffer->desc.bufferID) : 0u, false);
    }
    void Dispatch(uint32_t kernel, int32_t x, int32_t y, int32_t z) override { m_Shader.Dispatch(kernel, x, y, z, nullptr); }

private:
    ComputeShader& m_Shader;
};

// Loaded on first use; a failed load is tried again on the next call.
ComputeShader* LoadSkinningShader(ComputeShader*& shader, const char* name)
{
    if (shader == nullptr && s_ComputeShaderLoader != nullptr)
        shader = s_ComputeShaderLoader(name);
    return shader;
}
} // namespace

void SetBuiltinComputeShaderLoader(BuiltinComputeShaderLoader loader)
{
    s_ComputeShaderLoader = loader;
    s_SkinningShader = nullptr;
    s_BlendShapeShader = nullptr;
}

void SkinWithKernels(SkinningKernels* kernels, const SkinSources& sources, GfxBuffer* bones, GfxBuffer* destination, int vertexCount, int bonesPerVertex,
                     uint32_t channelFlags)
{
    if (kernels == nullptr)
        return;
    const SkinningNames& names = GetSkinningNames();
    if (!ValidSkinChannels(channelFlags))
        return;
    kernels->SetInt(names.vertCount.index, vertexCount);
    const uint32_t kernel = uint32_t(bonesPerVertex / 2) * 4 + ((channelFlags >> 1) & 3);
    kernels->SetBuffer(kernel, names.bones.index, bones);
    kernels->SetBuffer(kernel, names.sourceVBO.index, sources.vertices);
    kernels->SetBuffer(kernel, names.sourceSkin.index, sources.skin);
    kernels->SetBuffer(kernel, names.vertsOut.index, destination);
    kernels->Dispatch(kernel, (vertexCount + 63) / 64, 1, 1);
}

void BlendShapeWithKernels(SkinningKernels* kernels, GfxBuffer* vertices, GfxBuffer* shapeVertices, int firstVertex, int vertexCount, uint32_t channelFlags,
                           float weight)
{
    if (kernels == nullptr)
        return;
    const SkinningNames& names = GetSkinningNames();
    if (!ValidSkinChannels(channelFlags) || vertexCount == 0)
        return;
    kernels->SetInt(names.firstVert.index, firstVertex);
    kernels->SetInt(names.vertCount.index, vertexCount);
    kernels->SetFloat(names.weight.index, weight);
    const uint32_t kernel = (channelFlags & 6) == 6 ? 2u : ((channelFlags & 2) ? 1u : 0u);
    kernels->SetBuffer(kernel, names.inOutVertices.index, vertices);
    kernels->SetBuffer(kernel, names.shapeVertices.index, shapeVertices);
    kernels->Dispatch(kernel, (vertexCount + 63) / 64, 1, 1);
}

void SkinOnGPUWithCompute(const SkinSources& sources, GfxBuffer* bones, GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags)
{
    ComputeShader* shader = LoadSkinningShader(s_SkinningShader, "Internal-Skinning.compute");
    if (shader == nullptr)
        return;
    ComputeShaderKernels kernels(*shader);
    SkinWithKernels(&kernels, sources, bones, destination, vertexCount, bonesPerVertex, channelFlags);
}

void ApplyBlendShape(GfxBuffer* vertices, GfxBuffer* shapeVertices, int firstVertex, int vertexCount, uint32_t channelFlags, float weight)
{
    ComputeShader* shader = LoadSkinningShader(s_BlendShapeShader, "Internal-BlendShape.compute");
    if (shader == nullptr)
        return;
    ComputeShaderKernels kernels(*shader);
    BlendShapeWithKernels(&kernels, vertices, shapeVertices, firstVertex, vertexCount, channelFlags, weight);
}
