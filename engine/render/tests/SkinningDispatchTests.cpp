#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/player/PlayerSettings.h"
#include "engine/render/skinning/CPUSkinning.h"
#include "engine/render/skinning/SkinDeformInfo.h"
#include "engine/render/skinning/SkinningDispatch.h"

namespace
{
class NoComputeBuffersDevice : public RecordingGfxDevice
{
public:
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override
    {
        return (desc.target & kGfxBufferTargetStructured) != 0 ? nullptr : RecordingGfxDevice::CreateBuffer(desc);
    }
};
}

TEST(SkinningDispatchTests, GPUSkinningNeedsTheSettingTheDeviceAndNoBootOption)
{
    PlayerSettings& settings = GetPlayerSettings();
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedSetting = settings.gpuSkinning;
    const int32_t savedCaps = caps.gpuSkinningCaps;
    settings.gpuSkinning = true;
    caps.gpuSkinningCaps = kGPUSkinningDevice;
    EXPECT_TRUE(IsGPUSkinningEnabled());
    GetBootConfigData().AddValue("disable-gpu-skinning", "1");
    EXPECT_FALSE(IsGPUSkinningEnabled());
    GetBootConfigData().RemoveAll();
    caps.gpuSkinningCaps = kGPUSkinningCompute;
    EXPECT_FALSE(IsGPUSkinningEnabled());
    caps.gpuSkinningCaps = kGPUSkinningDevice;
    settings.gpuSkinning = false;
    EXPECT_FALSE(IsGPUSkinningEnabled());
    settings.gpuSkinning = savedSetting;
    caps.gpuSkinningCaps = savedCaps;
}

TEST(SkinningDispatchTests, SkinnedBufferFlagsAndModeFollowWhoWritesIt)
{
    struct Case { uint32_t usage; bool computeWrites; int32_t renderer; bool glStreaming; uint32_t target; int32_t mode; };
    const Case cases[] = {
        {0, false, kGfxRendererMetal, false, 1, 1},
        {kSkinnedBufferGPUSkinning, false, kGfxRendererOpenGLES3x, true, 1, 3},
        {kSkinnedBufferComputeSkinning, true, kGfxRendererMetal, false, 0x11, 0},
        {kSkinnedBufferComputeSkinning, false, kGfxRendererMetal, false, 1, 1},
        {kSkinnedBufferComputeSkinning | kSkinnedBufferBlendShapes, true, kGfxRendererMetal, false, 0x19, 0},
        {kSkinnedBufferBlendShapes, false, kGfxRendererOpenGLES3x, true, 9, 2},
        {0, false, kGfxRendererOpenGLES20, true, 1, 2},
        {0, false, kGfxRendererOpenGLCore, true, 1, 2},
        {0, false, kGfxRendererMetal, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        const GfxBufferDesc desc = DescribeSkinnedVertexBuffer(3, 40, c.usage, c.computeWrites, c.renderer, c.glStreaming);
        EXPECT_EQ(desc.size, 120u);
        EXPECT_EQ(desc.stride, 40u);
        EXPECT_EQ(desc.target, c.target) << c.usage << " " << c.renderer;
        EXPECT_EQ(desc.usage, c.mode) << c.usage << " " << c.renderer;
    }
}

TEST(SkinningDispatchTests, AFailedComputePoseBufferLogsAndSkipsTheUpload)
{
    NoComputeBuffersDevice device;
    GfxBuffer* poses = nullptr;
    LogCapture log;
    SkinPoseData* block = SkinPoseData::Create(2);
    EXPECT_FALSE(UploadComputeSkinPose(device, poses, block));
    EXPECT_TRUE(log.HasMessage("Failed to create compute skin pose buffer!"));
    EXPECT_EQ(poses, nullptr);
    EXPECT_TRUE(device.TraceOf({"UpdateComputeSkinPoseBuffer"}).empty());
    // The identifier issued for the buffer that could not be made goes back.
    EXPECT_EQ(device.TraceOf({"CreateComputeBufferID"}).size(), device.TraceOf({"FreeComputeBufferID"}).size());
    EXPECT_EQ(device.TraceOf({"FreeComputeBufferID"}).size(), 1u);
}

TEST(SkinningDispatchTests, ComputePoseBuffersAreReusedWhileTheirSizeHolds)
{
    RecordingGfxDevice device;
    GfxBuffer* poses = nullptr;
    ASSERT_TRUE(UploadComputeSkinPose(device, poses, SkinPoseData::Create(2)));
    GfxBuffer* first = poses;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->desc.size, 128u);
    EXPECT_NE(first->desc.bufferID, 0u);
    const ComputeBufferID id = first->desc.bufferID;
    ASSERT_TRUE(UploadComputeSkinPose(device, poses, SkinPoseData::Create(2)));
    EXPECT_EQ(poses, first);
    ASSERT_TRUE(UploadComputeSkinPose(device, poses, SkinPoseData::Create(3)));
    EXPECT_EQ(poses->desc.size, 192u);
    EXPECT_EQ(poses->desc.bufferID, id); // the identifier moves to the new buffer
    EXPECT_EQ(device.TraceOf({"UpdateComputeSkinPoseBuffer"}).size(), 3u);
    device.DeleteBuffer(poses);
}

TEST(SkinningDispatchTests, PoseBlocksPutTheirMatricesOnACacheLine)
{
    SkinPoseData* block = SkinPoseData::Create(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block->matrices) % 64, 0u);
    EXPECT_EQ(block->boneCount, 3);
    EXPECT_EQ(block->matrices[2].m_Data[15], 1.0f);
    SkinPoseData::Release(block);

    SkinDeformInfo* info = SkinDeformInfo::Create(2, 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info->matrices) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info->matrices + 1) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(info->blendShapeWeights), reinterpret_cast<uint8_t*>(info->matrices + 2));
    EXPECT_EQ(info->owned, 1);
    SkinDeformInfo::Release(info);
}

TEST(SkinningDispatchTests, CPUSkinningWritesThroughTheDevicesMappedBuffer)
{
    RecordingGfxDevice device;
    GfxBufferDesc desc = DescribeSkinnedVertexBuffer(2, 12, 0, false, kGfxRendererNull, false);
    GfxBuffer* buffer = device.CreateBuffer(desc);
    device.InitBuffer(buffer, nullptr, 0);

    const float source[6] = {1, 0, 0, 0, 1, 0};
    const int32_t bones[2] = {0, 0};
    SkinDeformInfo* info = SkinDeformInfo::Create(1, 0);
    info->source = source;
    info->vertexCount = 2;
    info->vertexStride = 12;
    info->bonesPerVertex = 1;
    info->influences = bones;
    info->matrices[0].SetTranslate(Vector3f(0, 0, 5));
    int32_t geometryJob = -1;
    ScheduleCPUSkinning(device, &info, &buffer, &geometryJob, 1); // owned: released by the job
    device.EndGeometryJob(&geometryJob);
    float out[6];
    std::memcpy(out, buffer->data, sizeof(out));
    EXPECT_EQ(out[2], 5.0f);
    EXPECT_EQ(out[4], 1.0f);
    EXPECT_EQ(out[5], 5.0f);
    device.DeleteBuffer(buffer);
}
