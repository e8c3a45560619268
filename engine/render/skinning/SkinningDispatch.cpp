#include "engine/render/skinning/SkinningDispatch.h"
#include <cstddef>
#include <new>
#include <type_traits>
#include "engine/core/bootconfig/BootConfigOptions.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/player/PlayerSettings.h"
#include "engine/render/skinning/CPUSkinning.h"
#include "engine/render/skinning/SkinDeformInfo.h"

namespace
{

// The device hands a buffer-write job its output record, which is the deform record's first field.
void SkinDeformBufferWriteJob(BufferWriteOutput* output)
{
    static_assert(std::is_standard_layout_v<SkinDeformInfo> && offsetof(SkinDeformInfo, output) == 0);
    SkinDeformJob(reinterpret_cast<SkinDeformInfo*>(output));
}

bool IsOpenGLRenderer(int32_t rendererCode)
{
    return rendererCode == kGfxRendererOpenGLES20 || rendererCode == kGfxRendererOpenGLES3x || rendererCode == kGfxRendererOpenGLCore;
}
}

bool IsGPUSkinningEnabled()
{
    // Without player settings (tools, early start-up) skinning stays on the CPU.
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr && settings->gpuSkinning && (GetGraphicsCaps().gpuSkinningCaps & kGPUSkinningDevice) != 0 && !kBootDisableGpuSkinning.Read();
}

GfxBufferDesc DescribeSkinnedVertexBuffer(uint32_t vertexCount, uint32_t stride, uint32_t usage, bool computeWritesVertexBuffers,
                                          int32_t rendererCode, bool openGLStreamingMode)
{
    GfxBufferDesc desc;
    desc.size = vertexCount * stride;
    desc.stride = stride;
    desc.target = kGfxBufferTargetVertex;
    const bool computeWritten = (usage & (kSkinnedBufferComputeSkinning | kSkinnedBufferBlendShapes)) != 0 && computeWritesVertexBuffers;
    if (computeWritten)
        desc.target |= kGfxBufferTargetStructured;
    if (usage & kSkinnedBufferBlendShapes)
        desc.target |= 8;
    if (usage & kSkinnedBufferGPUSkinning)
        desc.usage = 3;
    else if (computeWritten)
        desc.usage = 0;
    else
        desc.usage = IsOpenGLRenderer(rendererCode) && openGLStreamingMode ? 2 : 1;
    return desc;
}

GfxBufferDesc DescribeComputeSkinPoseBuffer(uint32_t matrixCount)
{
    GfxBufferDesc desc;
    desc.size = 64 * matrixCount;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = 64;
    desc.usage = 0;
    return desc;
}

bool UploadComputeSkinPose(GfxDevice& device, GfxBuffer*& poseBuffer, SkinPoseData* block)
{
    SyncFence(block->fence);
    const uint32_t bytes = 64u * uint32_t(block->boneCount);
    if (poseBuffer == nullptr || poseBuffer->desc.size != bytes)
    {
        GfxBufferDesc desc = DescribeComputeSkinPoseBuffer(uint32_t(block->boneCount));
        if (poseBuffer != nullptr)
        {
            desc.bufferID = poseBuffer->desc.bufferID;
            device.DeleteBuffer(poseBuffer);
            poseBuffer = nullptr;
        }
        if (desc.bufferID == 0)
            desc.bufferID = device.CreateComputeBufferID();
        poseBuffer = device.CreateBuffer(desc);
        if (poseBuffer == nullptr)
        {
            // No buffer carries the identifier now: the next frame issues a new one.
            device.FreeComputeBufferID(desc.bufferID);
            ErrorString("Failed to create compute skin pose buffer!");
            SkinPoseData::Release(block);
            return false;
        }
        device.InitBuffer(poseBuffer, nullptr, 0);
    }
    // The device drops the reference once the matrices are uploaded, on whichever thread runs it.
    device.UpdateComputeSkinPoseBuffer(poseBuffer, block);
    return true;
}

bool UploadGPUSkinPose(GfxDevice& device, SkinPoseBuffer*& poseBuffer, SkinPoseData* block)
{
    SyncFence(block->fence);
    if (poseBuffer == nullptr)
        poseBuffer = device.CreateSkinPoseBuffer();
    if (poseBuffer == nullptr)
    {
        ErrorString("Failed to create GPU skin pose buffer!");
        SkinPoseData::Release(block);
        return false;
    }
    device.UpdateSkinPoseBuffer(poseBuffer, block);
    return true;
}

void ScheduleCPUSkinning(GfxDevice& device, SkinDeformInfo* const* infos, GfxBuffer* const* buffers, int32_t* geometryJobs, int count)
{
    dynamic_array<BufferWriteJob> jobs(kMemTempAlloc);
    jobs.resize_initialized(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
    {
        geometryJobs[i] = AllocGeometryJobFence(false);
        BufferWriteJob& job = jobs[size_t(i)];
        job.fence = geometryJobs[i];
        job.output = &infos[i]->output;
        job.vertexBuffer = buffers[i];
        job.vertexOffset = 0;
        job.vertexSize = buffers[i] != nullptr ? buffers[i]->desc.size : 0;
    }
    device.ScheduleBufferWriteJobs(SkinDeformBufferWriteJob, jobs.data(), count);
}
