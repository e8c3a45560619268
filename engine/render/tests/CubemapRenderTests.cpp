#include <string>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Transform.h"
#include "engine/render/batching/RenderingCommandBuffer.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// What a face render saw of its camera.
struct FaceView
{
    Matrix4x4f worldToCamera;
    float fieldOfView;
    float aspect;
    int32_t renderingPath;
    int32_t targetWidth;
    bool ownStack;
};

std::vector<FaceView>& Faces()
{
    static std::vector<FaceView> faces;
    return faces;
}

class CubemapRenderTest : public CameraRenderTest
{
protected:
    void SetUp() override
    {
        CameraRenderTest::SetUp();
        Faces().clear();
        Reaction() = [](Camera& camera, const std::string& method) {
            if (method != "FireOnPreRender")
                return;
            RenderTexture* target = camera.GetCurrentTargetTexture();
            Faces().push_back({camera.GetWorldToCameraMatrix(), camera.GetFieldOfView(), camera.GetAspect(), camera.GetRenderingPath(),
                               target != nullptr ? target->GetWidth() : -1,
                               GetCurrentCameraStackState() != nullptr && GetCurrentCameraStackState()->GetCurrentCamera() == &camera});
        };
    }
    void TearDown() override
    {
        CameraRenderTest::TearDown();
    }
    Cubemap* MakeCubemap(int size, int32_t format = kTexFormatRGBA32, bool readable = true)
    {
        Cubemap* cubemap = Track(NewObject<Cubemap>());
        EXPECT_TRUE(cubemap->InitStorage(size, size, format, 0, 6, 1));
        cubemap->SetIsReadable(readable);
        return cubemap;
    }
    Camera& MakeProbeCamera()
    {
        Camera& camera = MakeCamera("Capture");
        // Rendered only when asked, as a probe's hidden camera is.
        camera.SetEnabled(false);
        camera.GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        return camera;
    }
};

TEST_F(CubemapRenderTest, AnEmptyFaceMaskRendersNothingAndRestoresTheCamera)
{
    Camera& camera = MakeProbeCamera();
    Cubemap* cubemap = MakeCubemap(16);
    EXPECT_TRUE(camera.RenderToCubemap(cubemap, 0));
    EXPECT_TRUE(Faces().empty());
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera.GetTargetTextureID(), 0);
    EXPECT_FALSE(m_Device.GetUserBackfaceMode());
}

TEST_F(CubemapRenderTest, AllSixFacesLookAlongTheAxesAndTheCameraIsPutBack)
{
    Camera& camera = MakeProbeCamera();
    camera.SetAspect(1.5f);
    RenderTexture* own = Track(NewObject<RenderTexture>());
    camera.SetTargetTexture(own);
    const Matrix4x4f before = camera.GetWorldToCameraMatrix();
    Cubemap* cubemap = MakeCubemap(16);
    ASSERT_TRUE(camera.RenderToCubemap(cubemap, 0x3F));
    ASSERT_EQ(Faces().size(), 6u);
    // The third row of the world-to-camera rotation, per face, as the face table gives it.
    const Vector3f kRow2[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const Matrix4x4f& m = Faces()[size_t(face)].worldToCamera;
        EXPECT_EQ(Vector3f(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2)), kRow2[face]);
        // The camera's own position maps to the origin.
        EXPECT_NEAR(m.MultiplyPoint3(Vector3f(1.0f, 2.0f, 3.0f)).x, 0.0f, 1e-5f);
        EXPECT_EQ(Faces()[size_t(face)].fieldOfView, 90.0f);
        EXPECT_EQ(Faces()[size_t(face)].aspect, 1.0f);
        EXPECT_EQ(Faces()[size_t(face)].targetWidth, 16);
        EXPECT_TRUE(Faces()[size_t(face)].ownStack);
    }
    EXPECT_EQ(GetCurrentCameraStackState(), nullptr);
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera.GetAspect(), 1.5f);
    EXPECT_EQ(camera.GetTargetTextureID(), own->GetInstanceID());
    EXPECT_TRUE(camera.GetWorldToCameraMatrix() == before);
    EXPECT_EQ(cubemap->GetColorSpace(), 1);
}

// The path in use decides, so a camera left to the settings follows its tier's path.
TEST_F(CubemapRenderTest, ForwardOnlyPathsRenderTheFacesWithPathOne)
{
    GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedLighting = caps.hasDeferredLighting, savedShading = caps.hasDeferredShading;
    caps.hasDeferredLighting = caps.hasDeferredShading = true;
    struct Case
    {
        int32_t stored, tierPath, faces;
    };
    const Case kCases[] = {{2, 1, 1}, {0, 1, 1}, {-1, 2, 1}, {-1, 0, 1}, {-1, 3, 3}, {3, 0, 3}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.stored << " / tier " << c.tierPath);
        Faces().clear();
        settings->m_TierSettings_Tier1.renderingPath = settings->m_TierSettings_Tier2.renderingPath =
            settings->m_TierSettings_Tier3.renderingPath = c.tierPath;
        Camera& camera = MakeProbeCamera();
        camera.SetRenderingPath(c.stored);
        ASSERT_TRUE(camera.RenderToCubemap(MakeCubemap(16), 1));
        ASSERT_EQ(Faces().size(), 1u);
        EXPECT_EQ(Faces()[0].renderingPath, c.faces);
        EXPECT_EQ(camera.GetRenderingPathSetting(), c.stored);
    }
    caps.hasDeferredLighting = savedLighting;
    caps.hasDeferredShading = savedShading;
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
}

// A probe's hidden camera is disabled: each face is still an asked-for render, with the work
// after the scene (here the command buffers after everything).
TEST_F(CubemapRenderTest, ADisabledCameraRendersEachFaceToTheEnd)
{
    Camera& camera = MakeProbeCamera();
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemDefault);
    struct
    {
        float color[4];
        float depth;
        int32_t flags, stencil;
    } clear = {{0.75f, 0.75f, 0.75f, 1.0f}, 1.0f, 3, 0};
    buffer->Append(kCommandClear, clear);
    camera.GetRenderEvents().Add(20, buffer, -1);
    buffer->Release();
    m_Device.ClearTrace();
    ASSERT_TRUE(camera.RenderToCubemap(MakeCubemap(16), 0x3F));
    size_t afterEverything = 0;
    for (const std::string& line : m_Device.GetTrace())
        afterEverything += line.rfind("Clear(3, (0.75", 0) == 0 ? 1 : 0;
    EXPECT_EQ(afterEverything, 6u);
}

TEST_F(CubemapRenderTest, SupersamplingRendersLargerFacesAndReducesThem)
{
    Camera& camera = MakeProbeCamera();
    Cubemap* cubemap = MakeCubemap(64);
    ASSERT_TRUE(camera.RenderToCubemap(cubemap, 4, nullptr, nullptr, 2));
    ASSERT_EQ(Faces().size(), 1u);
    EXPECT_EQ(Faces()[0].targetWidth, 128);
    // The reduced face is written back at the cubemap's own size.
    EXPECT_EQ(cubemap->GetDataWidth(), 64);
    EXPECT_EQ(camera.GetTargetTextureID(), 0);
}

// A face too large to reduce on the way back reports it and leaves the face as it was.
TEST_F(CubemapRenderTest, AFaceThatCannotBeReducedIsReportedAndLeft)
{
    Camera& camera = MakeProbeCamera();
    Cubemap* cubemap = MakeCubemap(64);
    LogCapture log;
    EXPECT_TRUE(camera.RenderToCubemap(cubemap, 1, nullptr, nullptr, 512));
    size_t reports = 0;
    for (const CapturedLogRecord& record : log.Records())
        reports += record.message.find("Failed to get temporary render texture.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1u);
}

TEST_F(CubemapRenderTest, AnOmnidirectionalEyeRunsTheCanvasCallbacksAfterEachFace)
{
    static std::vector<const Camera*> s_Seen;
    auto record = [](Camera& camera) { s_Seen.push_back(&camera); };
    GetGlobalCallbacks().cameraRendersAlone.RegisterCallback(record);
    Camera& camera = MakeProbeCamera();
    Cubemap* cubemap = MakeCubemap(16);
    struct Case
    {
        int eye;
        int32_t cameraType;
        size_t calls;
    };
    for (Case c : {Case{kCameraEyeLeft, 1, 2}, Case{kCameraEyeRight, 1, 2}, Case{kCameraEyeNone, 1, 0}, Case{kCameraEyeLeft, 4, 0}})
    {
        SCOPED_TRACE(c.eye * 10 + c.cameraType);
        s_Seen.clear();
        camera.SetCameraType(c.cameraType);
        ASSERT_TRUE(camera.RenderToCubemap(cubemap, 1 | 8, nullptr, nullptr, 1, c.eye));
        EXPECT_EQ(s_Seen, std::vector<const Camera*>(c.calls, &camera));
    }
    GetGlobalCallbacks().cameraRendersAlone.UnregisterCallback(record);
}

TEST_F(CubemapRenderTest, ACubeRenderTextureReceivesEachFaceOnTheGPU)
{
    Camera& camera = MakeProbeCamera();
    RenderTexture* cube = Track(NewObject<RenderTexture>());
    cube->SetWidth(32);
    cube->SetHeight(32);
    cube->SetDimension(kTexDimCube);
    m_Device.ClearTrace();
    ASSERT_TRUE(camera.RenderToCubemap(cube, 0x3F));
    EXPECT_EQ(Faces().size(), 6u);
    EXPECT_TRUE(cube->IsCreated());
    const std::vector<std::string> copies = m_Device.TraceOf({"CopyTextureElement"});
    EXPECT_EQ(copies.size(), 6u);
}

TEST_F(CubemapRenderTest, WrongTargetsAreRefusedWithTheirOwnMessage)
{
    Camera& camera = MakeProbeCamera();
    RenderTexture* flat = Track(NewObject<RenderTexture>());
    flat->SetWidth(16);
    flat->SetHeight(16);
    struct Refusal
    {
        Texture* texture;
        const char* message;
    };
    const Refusal refusals[] = {
        {MakeCubemap(16, kTexFormatRGBA32, false), "Unable to render to cubemap for camera with name 'Capture'. Make sure it's marked as 'Readable'."},
        {MakeCubemap(16, kTexFormatAlpha8), "Unsupported texture format while rendering to cubemap for camera with name 'Capture'. Needs to be RGBA32, "
                                            "ARGB32, RGB24, RGBAFloat or RGBAHalf."},
        {flat, "Render texture must be a cubemap for camera with name 'Capture'"},
        {nullptr, "A valid cubemap texture or render texture must be provided for camera with name 'Capture'."},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.message);
        LogCapture log;
        EXPECT_FALSE(camera.RenderToCubemap(refusal.texture, 0x3F));
        EXPECT_TRUE(log.HasMessage(refusal.message));
    }
    EXPECT_TRUE(Faces().empty());

    // A device that cannot render to cubemaps refuses silently.
    GetGraphicsCaps().hasRenderToCubemap = false;
    LogCapture log;
    EXPECT_FALSE(camera.RenderToCubemap(MakeCubemap(16), 0x3F));
    EXPECT_EQ(log.Count(), 0u);
    GetGraphicsCaps().hasRenderToCubemap = true;
}

}  // namespace
