// The OpenGL ES device's GPU-skinning operations, handed to transform-feedback skinning.
#include <algorithm>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/SkinPoseData.h"
#include "engine/gfx/gles/BufferGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/gles/TransformFeedbackSkinningGLES.h"

namespace
{
// The output keeps storage of its whole size, written only by the GPU.
DataBufferGLES& SkinOutputStorage(GfxBuffer& output)
{
    BufferGLES& record = static_cast<BufferGLES&>(output);
    record.EnsureDataBuffer(record.gpu, record.desc.size, kDataBufferGPUVertex);
    record.gpu->EnsureSize(record.desc.size);
    return *record.gpu;
}
} // namespace

SkinPoseBuffer* GfxDeviceGLES::CreateSkinPoseBuffer()
{
    if ((GetGraphicsCaps().gpuSkinningCaps & 1) == 0)
        return nullptr;
    return REDER_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice)();
}

void GfxDeviceGLES::DeleteSkinPoseBuffer(SkinPoseBuffer* buffer)
{
    if (buffer != nullptr)
        REDER_DELETE(buffer, kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(SkinPoseBuffer* buffer, SkinPoseData* poses)
{
    if (poses == nullptr)
        return;
    // The matrices are still being written until the producing job is done.
    SyncFenceNoClear(poses->fence);
    if (buffer != nullptr && poses->matrices != nullptr && poses->boneCount > 0)
        static_cast<TransformFeedbackSkinPoseBuffer*>(buffer)->Update(m_Api, reinterpret_cast<const float*>(poses->matrices), uint32_t(poses->boneCount));
    SkinPoseData::Release(poses);
}

void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource* streams, int streamCount, SkinPoseBuffer* poses, uint64_t channelLayout, int vertexCount,
                              int bonesPerVertex, GfxBuffer* destination, uint32_t flags, bool flush)
{
    SkinRequestGLES request;
    const VertexChannelsGLES* channels = reinterpret_cast<const VertexChannelsGLES*>(uintptr_t(channelLayout));
    if (streams != nullptr && channels != nullptr && streamCount > 0 && vertexCount > 0)
    {
        request.streamCount = uint32_t(std::min(streamCount, 4));
        std::copy(streams, streams + request.streamCount, request.streams);
        request.channels = *channels;
        request.poses = static_cast<TransformFeedbackSkinPoseBuffer*>(poses);
        request.vertexCount = uint32_t(vertexCount);
        request.bonesPerVertex = bonesPerVertex;
        request.flags = flags;
        request.output = destination;
    }
    SkinWithTransformFeedback(m_Api, m_State, request, flush, &SkinOutputStorage);
    // The skinning program replaced the draw program in GL.
    if (m_Program != nullptr)
        m_Program->currentVariant |= GlslGpuProgramGLES::kRebindRequest;
}
