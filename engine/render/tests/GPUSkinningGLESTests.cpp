#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/TransformFeedbackSkinningGLES.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/render/skinning/CPUSkinning.h"
#include "engine/render/skinning/SkinDeformInfo.h"
#include "engine/render/skinning/SkinningDispatch.h"

// The test turns GPU skinning on: the ES device keeps it off by default.
class GPUSkinningOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        savedSkinning = GetGraphicsCaps().gpuSkinningCaps;
        GetGraphicsCaps().gpuSkinningCaps |= kGPUSkinningDevice;
        // Transform feedback draws need a complete framebuffer, rasterised or not.
        target = MakeColorSurface(device->CreateTextureID(), 4, 4);
        device->SetRenderTargets(SetupOf(target));
        const ColorRGBAf black{0, 0, 0, 1};
        device->Clear(1, &black, 1.0f, 0);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
            device->DestroyRenderSurface(target);
            GetGraphicsCaps().gpuSkinningCaps = savedSkinning;
        }
        DeviceOnMesa::TearDown();
    }

    int32_t savedSkinning = 0;
    RenderSurfaceBase* target = nullptr;
};

TEST_F(GPUSkinningOnMesa, TransformFeedbackSkinningMatchesTheCPUPath)
{
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t bones[3] = {0, 0, 0};
    const Vector3f translation(1, 2, 3);

    // CPU: the deform record of the geometry jobs.
    float cpu[9] = {};
    SkinDeformInfo* info = SkinDeformInfo::Create(1, 0);
    info->owned = 0;
    info->source = positions;
    info->destination = cpu;
    info->vertexCount = 3;
    info->vertexStride = 12;
    info->bonesPerVertex = 1;
    info->influences = bones;
    info->matrices[0].SetTranslate(translation);
    DeformSkinnedMesh(*info);
    SkinDeformInfo::Release(info);

    // GPU: the same pose through the device's pose buffer, one bone index per vertex as a float.
    const float source[12] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
    GfxBufferDesc sourceDesc;
    sourceDesc.size = sizeof(source);
    sourceDesc.target = kGfxBufferTargetVertex;
    sourceDesc.stride = 16;
    GfxBuffer* sourceBuffer = device->CreateBuffer(sourceDesc);
    device->InitBuffer(sourceBuffer, source, 0);
    GfxBuffer* skinned = device->CreateBuffer(DescribeSkinnedVertexBuffer(3, 12, kSkinnedBufferGPUSkinning, false, kGfxRendererOpenGLES3x, false));
    device->InitBuffer(skinned, nullptr, 0);

    SkinPoseBuffer* poses = nullptr;
    SkinPoseData* block = SkinPoseData::Create(1);
    block->matrices[0].SetTranslate(translation);
    LogCapture log;
    ASSERT_TRUE(UploadGPUSkinPose(*device, poses, block));
    ASSERT_NE(poses, nullptr);
    // The ES back end's channel slots: 0 the position, 13 the blend indices.
    VertexChannelsGLES channels{};
    channels.channels[0] = ChannelInfo{0, 0, 0, 3};
    channels.channels[13] = ChannelInfo{0, 12, 0, 1};
    const VertexStreamSource stream{sourceBuffer, 16};
    device->SkinOnGPU(&stream, 1, poses, uint64_t(uintptr_t(&channels)), 3, 1, skinned, kSkinPositions, true);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();

    std::vector<float> gpu(9, -99.0f);
    const uint32_t name = GetBufferNameGLES(skinned);
    if (const void* mapped = device->GetApi().MapBuffer(name, kArrayBuffer, 0, int64_t(sizeof(float) * 9), GL_MAP_READ_BIT))
    {
        std::memcpy(gpu.data(), mapped, sizeof(float) * 9);
        device->GetApi().UnmapBuffer(name, kArrayBuffer);
    }
    EXPECT_EQ(gpu, std::vector<float>(cpu, cpu + 9));
    EXPECT_EQ(gpu[0], 1.0f);
    EXPECT_EQ(gpu[5], 3.0f);

    device->DeleteSkinPoseBuffer(poses);
    device->DeleteBuffer(skinned);
    device->DeleteBuffer(sourceBuffer);
}
