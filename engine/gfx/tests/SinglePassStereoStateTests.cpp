// The single-pass stereo state: stored matrices, constant-buffer traffic through the back end's
// implementation, and draws per eye.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/SinglePassStereoState.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/player/plugins/PluginHooks.h"

namespace
{
struct FakeStereoImpl : ISinglePassStereoImpl
{
    void SetViewport(const RectInt& rect) override { calls.push_back("viewport " + std::to_string(rect.x)); }
    void InvalidateState() override { calls.push_back("scissor on"); }
    void SetScissorRect(const RectInt& rect) override { calls.push_back("scissor " + std::to_string(rect.x)); }
    void UploadConstantBuffers(int eye, int flag) override { calls.push_back("eye " + std::to_string(eye) + " " + std::to_string(flag)); }
    void SetupConstantBuffer(int index, int, int size, const void*) override
    {
        calls.push_back("setup " + std::to_string(index) + " " + std::to_string(size));
    }
    void SetMatrixBlock(int index, const void*) override { calls.push_back("block " + std::to_string(index)); }
    void SetMatrix(int index, int offset, const void*) override
    {
        calls.push_back("matrix " + std::to_string(index) + " " + std::to_string(offset));
    }
    void SetVector(int index, int offset, const void*) override
    {
        calls.push_back("vector " + std::to_string(index) + " " + std::to_string(offset));
    }
    void Draw(const StereoDrawArgs*, bool instanced) override { calls.push_back(instanced ? "draw instanced" : "draw"); }
    std::vector<std::string> calls;
};

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetPosition(Vector3f(x, y, z));
    return m;
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

TEST(SinglePassStereoStateTest, DefaultImplStoresValuesWithoutTraffic)
{
    RecordingGfxDevice device;
    SinglePassStereoState& state = device.GetSinglePassStereoState();
    EXPECT_EQ(&state.GetImpl(), &DefaultGfxDeviceImpl::Get());
    state.Init(nullptr, &device);
    state.SetStereoMatrix(1, kStereoWorldToCamera, Translation(1, 2, 3));
    state.SetStereoMatrix(1, kStereoCameraToWorld, Translation(4, 5, 6));
    EXPECT_TRUE(SameMatrix(state.GetStereoMatrix(1, kStereoWorldToCamera), Translation(1, 2, 3)));
    EXPECT_EQ(state.GetBlock(1).cameraPosition[1].x, 4.0f);
    EXPECT_EQ(state.GetBlock(1).cameraPosition[1].w, 1.0f);
    EXPECT_EQ(state.GetBlock(1).scaleOffset[1].z, 0.5f);
    EXPECT_EQ(state.GetBlock(0).scaleOffset[1].x, 1.0f);
}

TEST(SinglePassStereoStateTest, UnsupportedKindsLogTheirErrors)
{
    LogCapture log;
    SinglePassStereoState state;
    state.GetStereoMatrix(0, 2);
    EXPECT_TRUE(log.HasMessage("Trying to get an unsupported stereo matrix."));
    state.SetStereoMatrix(0, kStereoViewProjection, Matrix4x4f());
    EXPECT_TRUE(log.HasMessage("Trying to set an unsupported stereo matrix."));
    EXPECT_TRUE(log.HasMessage("Invalid param to SetStereoMatrix()"));
}

TEST(SinglePassStereoStateTest, ViewOfBothEyesReachesEachEyeWhenFollowing)
{
    FakeStereoImpl impl;
    SinglePassStereoState state;
    state.Init(&impl, nullptr);
    const Matrix4x4f projection = Translation(0, 0, 7);
    state.SetStereoMatrix(0, kStereoProjection, projection);
    state.SetStereoMatrix(1, kStereoProjection, projection);
    state.SetStereoFollowsMatrices(true);
    impl.calls.clear();
    const Matrix4x4f view = Translation(1, 0, 0);
    state.SetStereoMatrix(2, kStereoView, view);
    for (int eye : {0, 1})
    {
        EXPECT_TRUE(SameMatrix(state.GetStereoMatrix(eye, kStereoView), view));
        EXPECT_TRUE(SameMatrix(state.GetStereoMatrix(eye, kStereoViewProjection), projection * view));
    }
    // Eye 2 writes the single-view block's left slots: view, inverse view, view x projection.
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"matrix 0 128", "matrix 0 256", "matrix 0 384"}));

    // Without following only the left eye changes.
    state.SetStereoFollowsMatrices(false);
    state.SetStereoMatrix(2, kStereoView, Translation(9, 0, 0));
    EXPECT_EQ(state.GetStereoMatrix(1, kStereoView)[12], 1.0f);
    EXPECT_EQ(state.GetStereoMatrix(0, kStereoView)[12], 9.0f);
}

TEST(SinglePassStereoStateTest, RightEyeMatricesGoToTheRightSlotsOfTheLeftRightBlock)
{
    FakeStereoImpl impl;
    SinglePassStereoState state;
    state.Init(&impl, nullptr);
    impl.calls.clear();
    state.SetStereoMatrix(1, kStereoProjection, Translation(0, 0, 1));
    state.UpdateStereoViewProjection(1);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"matrix 1 64", "matrix 1 448"}));
}

TEST(SinglePassStereoStateTest, DoubleWideDrawsOncePerEyeAlternatingEyes)
{
    RecordingGfxDevice device;
    FakeStereoImpl impl;
    SinglePassStereoState state(&device);
    state.Init(&impl, &device);
    state.SetStereoViewport(0, {0, 0, 64, 64});
    state.SetStereoViewport(1, {64, 0, 64, 64});
    state.SetSinglePassStereo(1);
    EXPECT_EQ(device.GetSinglePassStereo(), 1);
    state.SetStereoTargetEyeMask(3);
    impl.calls.clear();

    state.Draw(nullptr);
    EXPECT_EQ(state.GetStereoActiveEye(), 1);
    state.Draw(nullptr);
    EXPECT_EQ(state.GetStereoActiveEye(), 0);
    const std::vector<std::string> expected = {"draw", "viewport 64", "eye 1 1", "draw", "draw", "viewport 0", "eye 0 1", "draw"};
    EXPECT_EQ(impl.calls, expected);

    // Leaving double-wide selects no eye and gives the device's viewport back.
    impl.calls.clear();
    state.SetSinglePassStereo(0);
    EXPECT_EQ(state.GetStereoActiveEye(), 2);
    EXPECT_EQ(impl.calls, std::vector<std::string>{"viewport 0"});
}

bool s_PluginDrawsBothEyes = false;
bool AnswerStereoQuery(int32_t kind)
{
    return kind == 8 && s_PluginDrawsBothEyes;
}

TEST(SinglePassStereoStateTest, DoubleWideDrawsOnceWhenAPluginDrawsBothEyes)
{
    RecordingGfxDevice device;
    FakeStereoImpl impl;
    SinglePassStereoState state(&device);
    state.Init(&impl, &device);
    state.SetSinglePassStereo(1);
    state.SetStereoTargetEyeMask(3);
    AddRenderingPluginHook(&impl, nullptr, &AnswerStereoQuery);
    s_PluginDrawsBothEyes = true;
    impl.calls.clear();
    state.Draw(nullptr);
    EXPECT_EQ(impl.calls, std::vector<std::string>{"draw"});
    EXPECT_EQ(state.GetStereoActiveEye(), 0);

    // One eye asked for: the plug-in is not asked and the eye draws as usual.
    state.SetStereoTargetEyeMask(1);
    impl.calls.clear();
    state.Draw(nullptr);
    EXPECT_EQ(impl.calls, std::vector<std::string>{"draw"});
    s_PluginDrawsBothEyes = false;
}

struct MetalRecordingDevice : RecordingGfxDevice
{
    MetalRecordingDevice() { m_Renderer = kGfxRendererMetal; }
};

// Metal leaves a double-wide draw's viewport to the stereo support: each draw gets its eye's.
TEST(SinglePassStereoStateTest, DoubleWideDrawsOnMetalTakeTheCurrentEyesViewportBeforeEachDraw)
{
    MetalRecordingDevice metal;
    RecordingGfxDevice other;
    for (GfxDevice* device : {static_cast<GfxDevice*>(&metal), static_cast<GfxDevice*>(&other)})
    {
        FakeStereoImpl impl;
        SinglePassStereoState state(device);
        state.Init(&impl, device);
        state.SetStereoViewport(0, {0, 0, 64, 64});
        state.SetStereoViewport(1, {64, 0, 64, 64});
        state.SetSinglePassStereo(1);
        state.SetStereoTargetEyeMask(3);
        impl.calls.clear();
        state.BeforeDraw();
        const std::vector<std::string> expected =
            device == &metal ? std::vector<std::string>{"viewport 0", "eye 0 0"} : std::vector<std::string>{"eye 0 0"};
        EXPECT_EQ(impl.calls, expected);
    }
}

TEST(SinglePassStereoStateTest, InstancingDrawsOnceAndOneEyeOnlyIsNotInstanced)
{
    FakeStereoImpl impl;
    SinglePassStereoState state;
    state.Init(&impl, nullptr);
    state.SetSinglePassStereo(2);
    state.SetStereoTargetEyeMask(3);
    impl.calls.clear();
    state.BeforeDraw();
    state.Draw(nullptr);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"eye 0 0", "draw instanced"}));

    state.SetStereoTargetEyeMask(1);
    impl.calls.clear();
    state.BeforeDraw();
    state.Draw(nullptr);
    EXPECT_FALSE(state.IsInstancedDraw());
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"matrix 1 384", "matrix 1 0", "eye 0 0", "draw"}));
}

TEST(SinglePassStereoStateTest, InitCreatesBothBlocksAndTheEyeIndexBuffersOfTheImpl)
{
    for (bool array : {false, true})
    {
        FakeStereoImpl impl;
        impl.takesEyeIndexArray = array;
        SinglePassStereoState state;
        state.Init(&impl, nullptr);
        const std::vector<std::string> expected =
            array ? std::vector<std::string>{"setup 0 1088", "setup 1 1088", "setup 2 32"}
                  : std::vector<std::string>{"setup 0 1088", "setup 1 1088", "setup 2 16", "setup 3 16"};
        EXPECT_EQ(impl.calls, expected);
    }
}

TEST(SinglePassStereoStateTest, ScissorRectanglesFollowTheCurrentEye)
{
    FakeStereoImpl impl;
    SinglePassStereoState state;
    state.Init(&impl, nullptr);
    state.SetSinglePassStereo(1);
    state.SetStereoTargetEyeMask(3);
    impl.calls.clear();
    const RectInt rects[2] = {{1, 0, 8, 8}, {9, 0, 8, 8}};
    state.SetStereoScissorRects(rects);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"scissor on", "scissor 1"}));
    impl.calls.clear();
    state.Draw(nullptr);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"draw", "viewport 0", "scissor 9", "eye 1 1", "draw"}));
}
}

TEST(SinglePassStereoStateTest, TextureScaleOffsetsOfTheDeviceReachThePerEyeBlock)
{
    RecordingGfxDevice device;
    FakeStereoImpl impl;
    SinglePassStereoState& state = device.GetSinglePassStereoState();
    state.Init(&impl, &device);
    impl.calls.clear();
    const Vector4f scaleOffsets[2] = {Vector4f(0.5f, 1.0f, 0.0f, 0.25f), Vector4f(0.5f, 1.0f, 0.5f, 0.25f)};
    device.SetStereoTextureScaleOffsets(scaleOffsets);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"vector 1 1056", "vector 1 1072"}));
    EXPECT_EQ(state.GetBlock(1).scaleOffset[1].z, 0.5f);
    EXPECT_EQ(state.GetBlock(1).scaleOffset[0].w, 0.25f);
    EXPECT_EQ(state.GetBlock(0).scaleOffset[0].w, 0.0f) << "the single-view block keeps its own";
}

// The device's stereo operations are the stereo state's: its matrices, its constant buffers.
TEST(SinglePassStereoStateTest, TheDevicesStereoOperationsReachTheStateAndItsBuffers)
{
    RecordingGfxDevice device;
    LogCapture log;
    FakeStereoImpl impl;
    SinglePassStereoState& state = device.GetSinglePassStereoState();
    state.Init(&impl, &device);
    impl.calls.clear();

    const Matrix4x4f projection = Translation(0, 0, 3);
    const Matrix4x4f view = Translation(2, 0, 0);
    device.SetStereoMatrix(1, kStereoProjection, projection);
    device.SetStereoMatrix(1, kStereoView, view);
    device.UpdateStereoViewProjection(1);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"matrix 1 64", "matrix 1 192", "matrix 1 320", "matrix 1 448", "matrix 1 448"}));
    Matrix4x4f out;
    device.GetStereoMatrix(1, kStereoViewProjection, &out);
    EXPECT_TRUE(SameMatrix(out, state.GetStereoMatrix(1, kStereoProjection) * view));
    device.GetStereoMatrix(1, kStereoView, &out);
    EXPECT_TRUE(SameMatrix(out, view));
    EXPECT_TRUE(log.Messages().empty());

    // Saving and restoring keeps block 1 and uploads it whole.
    device.SaveStereoMatrices();
    device.SetStereoMatrix(1, kStereoView, Translation(7, 0, 0));
    impl.calls.clear();
    device.RestoreStereoMatrices();
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"block 1"}));
    EXPECT_EQ(state.GetBlock(1).view[1][12], 2.0f);

    // Scissor rectangles and following the ordinary matrices are device operations too.
    device.SetSinglePassStereo(1);
    impl.calls.clear();
    const RectInt rects[2] = {{3, 0, 8, 8}, {11, 0, 8, 8}};
    device.SetStereoScissorRects(rects);
    EXPECT_EQ(impl.calls, (std::vector<std::string>{"scissor on", "scissor 3"}));
    device.SetStereoFollowsMatrices(true);
    EXPECT_TRUE(device.GetStereoFollowsMatrices());
    device.SetViewMatrix(Translation(5, 0, 0));
    for (int eye : {0, 1})
        EXPECT_EQ(state.GetStereoMatrix(eye, kStereoView)[12], 5.0f);

    device.SetStereoMatrix(3, kStereoView, view);
    device.GetStereoMatrix(0, 2, &out);
    EXPECT_EQ((std::vector<std::string>{"Invalid param to SetStereoMatrix()", "Trying to get an unsupported stereo matrix."}), log.Messages());
}

// Each eye's device projection follows the device's own convention, as the ordinary one does:
// a reverse-z device with its y flip remaps depth to 0..1.
TEST(SinglePassStereoStateTest, EyeProjectionsFollowTheDevicesClipConvention)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    RecordingGfxDevice device;
    FakeStereoImpl impl;
    device.GetSinglePassStereoState().Init(&impl, &device);
    Matrix4x4f projection = Translation(0, 0, 3);
    projection[11] = -1.0f;
    for (bool openGL : {true, false})
    {
        SCOPED_TRACE(openGL);
        caps.usesOpenGLTextureCoords = openGL;
        caps.usesReverseZ = !openGL;
        device.SetInvertProjection(!openGL);
        device.SetProjectionMatrix(projection);
        device.SetStereoMatrix(0, kStereoProjection, projection);
        Matrix4x4f eye;
        device.GetStereoMatrix(0, kStereoProjection, &eye);
        EXPECT_TRUE(SameMatrix(eye, device.GetDeviceProjectionMatrix()));
        EXPECT_TRUE(SameMatrix(device.GetSinglePassStereoState().GetBlock(1).projection[0], eye));
    }
    caps = saved;
}
