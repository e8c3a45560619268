// The portable GPU path of skinned meshes: bone matrices uploaded to a compute buffer, the skinning
// kernel of "Internal-Skinning.compute" and one weighted blend shape at a time with
// "Internal-BlendShape.compute". The device's compute-skinning operations run these.
#pragma once
#include <cstdint>

class ComputeShader;
class GfxDevice;
struct GfxBuffer;

// Bind-pose vertices and their bone indices and weights.
struct SkinSources
{
    GfxBuffer* vertices = nullptr;
    GfxBuffer* skin = nullptr;
};

// How the built-in compute shaders are found; null leaves skinning off.
typedef ComputeShader* (*BuiltinComputeShaderLoader)(const char* name);
void SetBuiltinComputeShaderLoader(BuiltinComputeShaderLoader loader);

// What a dispatch needs of the kernels; the compute shader answers it, tests answer their own.
class SkinningKernels
{
public:
    virtual ~SkinningKernels() = default;
    virtual void SetInt(int32_t name, int32_t value) = 0;
    virtual void SetFloat(int32_t name, float value) = 0;
    virtual void SetBuffer(uint32_t kernel, int32_t name, GfxBuffer* buffer) = 0;
    virtual void Dispatch(uint32_t kernel, int32_t x, int32_t y, int32_t z) = 0;
};

// Channel flags: bit 0 positions (required), bit 1 normals, bit 2 tangents; any other bit makes the
// call do nothing.
void SkinOnGPUWithCompute(const SkinSources& sources, GfxBuffer* bones, GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags);
void ApplyBlendShape(GfxBuffer* vertices, GfxBuffer* shapeVertices, int firstVertex, int vertexCount, uint32_t channelFlags, float weight);

// The same on given kernels (null: nothing to run).
void SkinWithKernels(SkinningKernels* kernels, const SkinSources& sources, GfxBuffer* bones, GfxBuffer* destination, int vertexCount, int bonesPerVertex,
                     uint32_t channelFlags);
void BlendShapeWithKernels(SkinningKernels* kernels, GfxBuffer* vertices, GfxBuffer* shapeVertices, int firstVertex, int vertexCount, uint32_t channelFlags,
                           float weight);
