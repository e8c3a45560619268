// The choices and device work around skinning that every skinned renderer shares: whether GPU
// skinning is on, the skinned vertex buffer's description, the pose blocks of the GPU path and
// their upload, and the hand-over of CPU deform records to the device's buffer-write jobs.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/SkinPoseData.h"

class GfxDevice;
struct SkinDeformInfo;

// Bits of GraphicsCaps::gpuSkinningCaps.
enum GPUSkinningCapsBits : int32_t
{
    kGPUSkinningDevice = 0x1,       // the device's own GPU skinning
    kGPUSkinningAttributes = 0x4,   // reads the mesh's vertex attributes in any format
    kGPUSkinningCompute = 0x10,
    kGPUSkinningComputeWritesVertexBuffers = 0x20,
    kGPUSkinningBlendShapes = 0x40,
    kGPUSkinningGLStreamingBuffers = 0x80,   // OpenGL renderers: skinned buffers in streaming mode
};

// Usage bits of a skinned vertex buffer.
enum SkinnedBufferUsage : uint32_t
{
    kSkinnedBufferGPUSkinning = 1,
    kSkinnedBufferComputeSkinning = 2,
    kSkinnedBufferBlendShapes = 4,
};

// The player's "gpuSkinning" setting, the device's GPU skinning bit and no "disable-gpu-skinning".
bool IsGPUSkinningEnabled();

// The skinned vertex buffer: vertex target, + compute-writable (0x10) when compute writes it and
// the device lets compute kernels write vertex buffers, + 8 with blend shapes. Usage 3 for the
// device's own skinning, 0 when compute-writable, else 1 (2 on the OpenGL renderers when asked).
GfxBufferDesc DescribeSkinnedVertexBuffer(uint32_t vertexCount, uint32_t stride, uint32_t usage, bool computeWritesVertexBuffers,
                                          int32_t rendererCode, bool openGLStreamingMode);
GfxBufferDesc DescribeComputeSkinPoseBuffer(uint32_t matrixCount);

// Uploads the block into the renderer's compute pose buffer, re-creating the buffer when its size
// differs; the block's reference goes to the device, which drops it after the upload. False, with
// "Failed to create compute skin pose buffer!" logged and the block's reference dropped, when no
// buffer could be made: that renderer is not dispatched this frame.
bool UploadComputeSkinPose(GfxDevice& device, GfxBuffer*& poseBuffer, SkinPoseData* block);
// The same for the device's own skinning path and its opaque pose buffer.
bool UploadGPUSkinPose(GfxDevice& device, SkinPoseBuffer*& poseBuffer, SkinPoseData* block);

// Runs each record as a device buffer-write job into its buffer (mapped by the device); the
// geometry job of record i goes to geometryJobs[i] for the renderer to wait on.
void ScheduleCPUSkinning(GfxDevice& device, SkinDeformInfo* const* infos, GfxBuffer* const* buffers, int32_t* geometryJobs, int count);
