// GPU skinning on OpenGL ES through transform feedback: a generated vertex program transforms each
// source vertex by its bones and the GL captures the results into the output buffer with
// rasterisation off. A pose buffer hands the bones to the program through plain uniforms, a
// uniform buffer or a float texture, chosen by the bone count; requests queue up and run in one
// batch, grouped by program, when a request asks for a flush.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/gfx/GfxDevice.h"

class ApiGLESImpl;
class DataBufferGLES;
struct DeviceStateGLES;

// Request flags: bit 0 capture positions, bit 1 skin normals, bit 2 skin tangents.
inline constexpr uint32_t kSkinPositions = 0x1;
inline constexpr uint32_t kSkinNormals = 0x2;
inline constexpr uint32_t kSkinTangents = 0x4;

// How the bones reach the program: 0 uniforms, 1 a uniform buffer, 2 a float texture.
class TFMethod
{
public:
    explicit TFMethod(int32_t methodKind) : kind(methodKind) {}
    virtual ~TFMethod() = default;
    // Storage for that many floats, written by the caller.
    virtual float* Map(ApiGLESImpl& api, uint32_t floatCount) = 0;
    virtual void Commit(ApiGLESImpl& api) = 0;
    virtual void Bind(ApiGLESImpl& api, int32_t location) = 0;
    virtual void Unbind(ApiGLESImpl& api) = 0;
    virtual bool CanHandle(uint32_t boneCount) const = 0;

    const int32_t kind;
};

// Whether each method can serve a bone count on this GL.
bool UniformTFMethodUsable(uint32_t boneCount);
bool IsUniformBufferTFMethodUsable(uint32_t boneCount);

struct TransformFeedbackSkinPoseBuffer : SkinPoseBuffer
{
    // matrices: count 4x4 matrices, column by column. The bone count is rounded up to a multiple
    // of 8; a method that cannot serve a new count is replaced.
    void Update(ApiGLESImpl& api, const float* matrices, uint32_t count);

    uint32_t boneCount = 0;
    std::unique_ptr<TFMethod> method;
};

// The vertex program text for a request (level: the context level; B: the pose buffer's bone count).
std::string SkinVertexShaderTextGLES(int contextLevel, uint32_t flags, int bonesPerVertex, int methodKind, uint32_t boneCount);
// The channels a request reads, by vertex channel bit (0 position, 1 normal, 2 tangent, 5 blend
// indices, 6 blend weights).
uint32_t SkinChannelMaskGLES(uint32_t flags, int bonesPerVertex);

// One skinning request: streams of the source vertices (at most four) with the layout of their
// channels, the pose buffer and the output buffer (whose GL storage the device keeps).
struct SkinRequestGLES
{
    VertexStreamSource streams[4] = {};
    uint32_t streamCount = 0;
    VertexChannelsGLES channels{};
    TransformFeedbackSkinPoseBuffer* poses = nullptr;
    uint32_t vertexCount = 0;
    int32_t bonesPerVertex = 1;
    uint32_t flags = 0;
    GfxBuffer* output = nullptr;
};

// The GL name of the output buffer's storage, made large enough for its size.
using SkinOutputStorageGLES = DataBufferGLES& (*)(GfxBuffer& output);

// Finds or builds the request's program (dropping the request, with a console message, when it
// does not build), queues it, and with flush runs every queued request in program order.
void SkinWithTransformFeedback(ApiGLESImpl& api, DeviceStateGLES& state, const SkinRequestGLES& request, bool flush, SkinOutputStorageGLES storage);
// Programs built so far (for tests and the device's reset).
size_t TransformFeedbackProgramCount();
size_t PendingSkinRequestCount();
// Deletes the shared fragment shader and every cached program.
void ReleaseTransformFeedbackPrograms(ApiGLESImpl& api);
