#include <atomic>
#include <cstring>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Vector3.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/SkinPoseData.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/TransformFeedbackSkinningGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"

namespace
{
TEST(SkinningTexts, OneBonePerVertexReadsAFloatIndexAndNoWeights)
{
    const std::string text = SkinVertexShaderTextGLES(3, kSkinPositions, 1, 0, 8);
    EXPECT_NE(text.find("layout(location=1) in highp float in_boneIndices;\n"), std::string::npos);
    EXPECT_EQ(text.find("in_boneWeights"), std::string::npos);
    EXPECT_NE(text.find(" mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"), std::string::npos);
    EXPECT_EQ(SkinChannelMaskGLES(kSkinPositions, 1), 33u);
    EXPECT_EQ(SkinChannelMaskGLES(kSkinPositions | kSkinNormals, 2), 99u);

    const std::string four = SkinVertexShaderTextGLES(7, kSkinPositions | kSkinNormals | kSkinTangents, 4, 2, 16);
    EXPECT_EQ(four.rfind("#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\nconst int max_bone_count = 16;\n", 0), 0u);
    EXPECT_NE(four.find("layout(location=2) in vec4 in_boneIndices;\nlayout(location=3) in vec4 in_boneWeights;\nlayout(location=4) in vec4 in_tangent;\n"),
              std::string::npos);
    EXPECT_NE(four.find("\tif(in_boneWeights.w > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights.w;\n"), std::string::npos);
    EXPECT_NE(four.find("uniform sampler2D bones;\n"), std::string::npos);
}

TEST(SkinningMethods, TheUniformMethodServesBonesBelowItsComponentLimit)
{
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GraphicsCapsGLES saved = caps;
    caps.maxVertexUniformComponents = 1024;
    caps.hasUniformBuffers = true;
    caps.maxUniformBlockSize = 16384;   // 341 bones
    EXPECT_TRUE(UniformTFMethodUsable(81));
    EXPECT_FALSE(UniformTFMethodUsable(82));
    EXPECT_TRUE(IsUniformBufferTFMethodUsable(88));
    caps.maxUniformBlockSize = 4096;   // 85 bones
    EXPECT_FALSE(IsUniformBufferTFMethodUsable(88));
    caps.hasUniformBuffers = false;
    EXPECT_FALSE(IsUniformBufferTFMethodUsable(8));
    caps = saved;
}

class SkinningOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        if (Renderer() == kGfxRendererOpenGLES3x)
            DeviceOnMesa::SetUp();
        else if ((device = MakeTestDeviceGLES(Renderer())) == nullptr)
            GTEST_SKIP() << "no Mesa GL context of this renderer";
        if (device == nullptr)
            return;
        savedCaps = GetGraphicsCapsGLES();
        savedSkinning = GetGraphicsCaps().gpuSkinningCaps;
        GetGraphicsCaps().gpuSkinningCaps |= 1;
        // Draws need a complete framebuffer, rasterised or not.
        target = MakeColorSurface(device->CreateTextureID(), 4, 4);
        device->SetRenderTargets(SetupOf(target));
        const ColorRGBAf black{0, 0, 0, 1};
        device->Clear(1, &black, 1.0f, 0);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (SkinPoseBuffer* poses : poseBuffers)
                device->DeleteSkinPoseBuffer(poses);
            for (GfxBuffer* buffer : buffers)
                device->DeleteBuffer(buffer);
            device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
            device->DestroyRenderSurface(target);
            GetGraphicsCapsGLES() = savedCaps;
            GetGraphicsCaps().gpuSkinningCaps = savedSkinning;
        }
        DeviceOnMesa::TearDown();
    }
    // A pose record holding a copy of the matrices; the upload takes its only reference.
    static SkinPoseData* PoseDataOf(const std::vector<float>& matrices, uint32_t bones)
    {
        SkinPoseData* data = SkinPoseData::Create(int32_t(bones));
        std::memcpy(static_cast<void*>(data->matrices), matrices.data(), matrices.size() * sizeof(float));
        return data;
    }
    TransformFeedbackSkinPoseBuffer* MakePoses(uint32_t bones, const Vector3f& translation)
    {
        SkinPoseBuffer* poses = device->CreateSkinPoseBuffer();
        EXPECT_NE(poses, nullptr);
        poseBuffers.push_back(poses);
        std::vector<float> matrices(size_t(bones) * 16, 0.0f);
        for (uint32_t bone = 0; bone < bones; ++bone)
        {
            float* m = &matrices[size_t(bone) * 16];
            m[0] = m[5] = m[10] = m[15] = 1.0f;
            m[12] = translation.x * float(bone + 1);
            m[13] = translation.y * float(bone + 1);
            m[14] = translation.z * float(bone + 1);
        }
        device->UpdateSkinPoseBuffer(poses, PoseDataOf(matrices, bones));
        return static_cast<TransformFeedbackSkinPoseBuffer*>(poses);
    }
    GfxBuffer* MakeBuffer(uint32_t size, const void* data)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = kGfxBufferTargetVertex;
        desc.stride = 16;
        GfxBuffer* buffer = device->CreateBuffer(desc);
        device->InitBuffer(buffer, data, 0);
        buffers.push_back(buffer);
        return buffer;
    }
    // Three vertices {x, y, z, bone index}, all on bone 0.
    void Skin(TransformFeedbackSkinPoseBuffer* poses, GfxBuffer* output, uint32_t flags, bool flush)
    {
        const float vertices[12] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
        if (source == nullptr)
            source = MakeBuffer(sizeof(vertices), vertices);
        channels.channels[0] = ChannelInfo{0, 0, 0, 3};
        channels.channels[13] = ChannelInfo{0, 12, 0, 1};
        const VertexStreamSource stream{source, 16};
        device->SkinOnGPU(&stream, 1, poses, uint64_t(uintptr_t(&channels)), 3, 1, output, flags, flush);
    }
    std::vector<float> ReadFloats(GfxBuffer* buffer, size_t count)
    {
        std::vector<float> out(count, -99.0f);
        const uint32_t name = GetBufferNameGLES(buffer);
        if (const void* mapped = device->GetApi().MapBuffer(name, kArrayBuffer, 0, int64_t(count * 4), GL_MAP_READ_BIT))
        {
            std::memcpy(out.data(), mapped, count * 4);
            device->GetApi().UnmapBuffer(name, kArrayBuffer);
        }
        return out;
    }

    virtual int Renderer() const { return kGfxRendererOpenGLES3x; }

    GraphicsCapsGLES savedCaps;
    int32_t savedSkinning = 0;
    RenderSurfaceBase* target = nullptr;
    std::vector<SkinPoseBuffer*> poseBuffers;
    std::vector<GfxBuffer*> buffers;
    GfxBuffer* source = nullptr;
    VertexChannelsGLES channels{};
};

TEST_F(SkinningOnMesa, PoseBuffersExistOnlyWithTheSkinningBitAndRoundTheirBoneCount)
{
    GetGraphicsCaps().gpuSkinningCaps &= ~1;
    EXPECT_EQ(device->CreateSkinPoseBuffer(), nullptr);
    GetGraphicsCaps().gpuSkinningCaps |= 1;
    TransformFeedbackSkinPoseBuffer* poses = MakePoses(1, Vector3f(0, 0, 0));
    EXPECT_EQ(poses->boneCount, 8u);
    struct Case { uint32_t bones, rounded; };
    for (Case c : {Case{8, 8}, Case{9, 16}, Case{16, 16}})
    {
        std::vector<float> matrices(size_t(c.bones) * 16, 0.0f);
        device->UpdateSkinPoseBuffer(poses, PoseDataOf(matrices, c.bones));
        EXPECT_EQ(poses->boneCount, c.rounded) << c.bones;
    }
}

TEST_F(SkinningOnMesa, VerticesComeBackMovedByTheirBoneWhicheverWayTheBonesTravel)
{
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    struct Case { const char* way; int32_t uniformComponents; bool uniformBuffers; int kind; };
    for (Case c : {Case{"uniforms", savedCaps.maxVertexUniformComponents, savedCaps.hasUniformBuffers, 0}, Case{"uniform buffer", 16, true, 1},
                   Case{"texture", 16, false, 2}})
    {
        SCOPED_TRACE(c.way);
        caps.maxVertexUniformComponents = c.uniformComponents;
        caps.hasUniformBuffers = c.uniformBuffers;
        TransformFeedbackSkinPoseBuffer* poses = MakePoses(1, Vector3f(1, 2, 3));
        ASSERT_NE(poses->method, nullptr);
        EXPECT_EQ(poses->method->kind, c.kind);
        GfxBuffer* output = MakeBuffer(3 * 12, nullptr);
        LogCapture log;
        Skin(poses, output, kSkinPositions, true);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        EXPECT_EQ(ReadFloats(output, 9), (std::vector<float>{1, 2, 3, 2, 2, 3, 1, 3, 3}));
        EXPECT_EQ(PendingSkinRequestCount(), 0u);
    }
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(SkinningOnMesa, ProgramsAreBuiltOncePerKeyAndQueuedRequestsRunInProgramOrder)
{
    TransformFeedbackSkinPoseBuffer* poses = MakePoses(1, Vector3f(1, 0, 0));
    GfxBuffer* first = MakeBuffer(3 * 12, nullptr);
    GfxBuffer* second = MakeBuffer(3 * 12, nullptr);
    Skin(poses, first, kSkinPositions, true);
    const size_t programs = TransformFeedbackProgramCount();
    {
        GLCallRecorder recorder(device->GetApi());
        GetGLCallLog().Clear();
        Skin(poses, first, kSkinPositions, false);
        EXPECT_EQ(GetGLCallLog().Count("glCreateShader"), 0u);
        EXPECT_EQ(TransformFeedbackProgramCount(), programs);
    }
    // A second pose buffer with more bones needs its own program, built after the first.
    TransformFeedbackSkinPoseBuffer* more = MakePoses(9, Vector3f(0, 1, 0));
    Skin(more, second, kSkinPositions, false);
    Skin(poses, first, kSkinPositions, false);
    EXPECT_EQ(PendingSkinRequestCount(), 3u);
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    Skin(nullptr, nullptr, 0, true);
    EXPECT_EQ(PendingSkinRequestCount(), 0u);
    // The first program (the lower name, still bound) runs its two jobs before the later one's.
    std::vector<std::string> order;
    for (const std::string& name : GetGLCallLog().Names())
        if (name == "glUseProgram" || name == "glBeginTransformFeedback")
            order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"glBeginTransformFeedback", "glBeginTransformFeedback", "glUseProgram", "glBeginTransformFeedback"}));
    EXPECT_EQ(ReadFloats(second, 3), (std::vector<float>{0, 1, 0}));
}

// The pose job's only worker is held busy, so the job runs only when the upload waits for it.
TEST_F(SkinningOnMesa, APoseUploadWaitsForTheJobWritingItsMatrices)
{
    InitializeJobQueuesWithWorkers(1);
    struct Gate
    {
        std::atomic<bool> started{false};
        std::atomic<bool> open{false};
    } gate;
    const JobFence blocker = GetJobQueue()->ScheduleJob(
        [](void* data) {
            Gate& g = *static_cast<Gate*>(data);
            g.started = true;
            while (!g.open)
            {
            }
        },
        &gate, JobFence(), kJobFlagReleaseNow);
    while (!gate.started)
    {
    }
    SkinPoseData* data = SkinPoseData::Create(1);
    data->referenceCount.fetch_add(1);   // the test's own, to look at the record afterwards
    data->fence = GetJobQueue()->ScheduleJob(
        [](void* m) {
            float* translation = static_cast<float*>(m) + 12;
            translation[0] = 1.0f;
            translation[1] = 2.0f;
            translation[2] = 3.0f;
        },
        data->matrices, JobFence(), kJobFlagReleaseNow);
    SkinPoseBuffer* poses = device->CreateSkinPoseBuffer();
    poseBuffers.push_back(poses);
    device->UpdateSkinPoseBuffer(poses, data);
    const bool written = IsFenceDone(data->fence);
    EXPECT_EQ(data->referenceCount.load(), 1) << "the upload drops the caller's reference";
    SkinPoseData::Release(data);
    gate.open = true;
    SyncFenceNoClear(blocker);
    ShutdownJobQueues();
    EXPECT_TRUE(written);
    GfxBuffer* output = MakeBuffer(3 * 12, nullptr);
    Skin(static_cast<TransformFeedbackSkinPoseBuffer*>(poses), output, kSkinPositions, true);
    EXPECT_EQ(ReadFloats(output, 9), (std::vector<float>{1, 2, 3, 2, 2, 3, 1, 3, 3}));
}

// Desktop contexts take the "#version 150" program with explicit attribute locations.
class SkinningOnDesktopGL : public SkinningOnMesa
{
protected:
    int Renderer() const override { return kGfxRendererOpenGLCore; }
};

TEST_F(SkinningOnDesktopGL, VerticesComeBackMovedByTheirBone)
{
    ASSERT_EQ(device->GetDeviceLevel(), 12);
    TransformFeedbackSkinPoseBuffer* poses = MakePoses(1, Vector3f(1, 2, 3));
    GfxBuffer* output = MakeBuffer(3 * 12, nullptr);
    LogCapture log;
    Skin(poses, output, kSkinPositions, true);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_EQ(ReadFloats(output, 9), (std::vector<float>{1, 2, 3, 2, 2, 3, 1, 3, 3}));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}
} // namespace
