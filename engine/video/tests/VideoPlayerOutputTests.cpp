#include <gtest/gtest.h>
#include "engine/render/renderer/Renderer.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/video/VideoOutputGeometry.h"
#include "engine/video/tests/VideoPlayerTestSupport.h"

namespace
{
size_t CountOf(const RecordingGfxDevice& device, const char* operation)
{
    return device.TraceOf({operation}).size();
}

TEST_F(VideoPlayerTest, ARenderTextureOfAnotherSizeIsClearedAndDrawnEachFrameOnceAFrameExists)
{
    AddCompositeShader();
    VideoPlayer& player = MakePlayer();
    player.m_RenderMode = kVideoRenderRenderTextureTarget;
    player.m_TargetTexture = MakeRenderTexture(8, 8);
    player.Play();
    player.Update();  // preparing
    player.Update();  // ready and started
    m_Device.ClearTrace();
    player.RenderToTargetTexture();
    EXPECT_EQ(CountOf(m_Device, "ImmediateBegin"), 0u) << "nothing before the first frame";
    EXPECT_EQ(CountOf(m_Device, "Clear"), 0u);

    player.Update();  // first frame
    ASSERT_TRUE(player.IsFirstFrameShown());
    EXPECT_NE(player.GetOutputTexture(), player.m_TargetTexture.Resolve());
    for (int frame = 0; frame < 2; ++frame)
    {
        m_Device.ClearTrace();
        player.RenderToTargetTexture();
        const std::vector<std::string> clears = m_Device.TraceOf({"Clear"});
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].rfind("Clear(7, ", 0), 0u) << clears[0];
        EXPECT_EQ(CountOf(m_Device, "ImmediateBegin"), 1u);
    }
}

TEST_F(VideoPlayerTest, ARenderTextureOfTheVideoSizeIsTheOutputItself)
{
    AddCompositeShader();
    VideoPlayer& player = MakePlayer();
    player.m_RenderMode = kVideoRenderRenderTextureTarget;
    player.m_TargetTexture = MakeRenderTexture(4, 4);
    player.Play();
    for (int i = 0; i < 3; ++i)
        player.Update();
    EXPECT_EQ(player.GetOutputTexture(), player.m_TargetTexture.Resolve());
    m_Device.ClearTrace();
    player.RenderToTargetTexture();
    EXPECT_EQ(CountOf(m_Device, "ImmediateBegin"), 0u);
}
}

namespace
{
TEST_F(VideoPlayerTest, CameraModesRegisterTheirStageAndDrawWhenTheCameraReachesIt)
{
    AddCompositeShader();
    VideoPlayer& player = MakePlayer();
    VideoPlayer& cameraHolder = MakePlayer({"Camera"});
    Camera* camera = cameraHolder.GetGameObjectPtr()->QueryComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    player.m_TargetCameraAlpha = 0.5f;
    player.SetTargetCamera(camera);
    player.SetRenderMode(kVideoRenderCameraForeground);
    EXPECT_EQ(player.GetCameraCallbackStage(), 2);
    EXPECT_EQ(camera->GetRenderCallbackCount(), 1);

    player.m_TargetCameraAlpha = 1.0f;
    player.SetRenderMode(kVideoRenderCameraBackground);
    EXPECT_EQ(player.GetCameraCallbackStage(), 0);
    EXPECT_EQ(camera->GetRenderCallbackCount(), 1) << "moved, not added";

    player.Play();
    for (int i = 0; i < 3; ++i)
        player.Update();
    m_Device.ClearTrace();
    camera->InvokeCameraEvent(16);
    EXPECT_EQ(CountOf(m_Device, "ImmediateBegin"), 1u);

    player.Stop();
    EXPECT_EQ(camera->GetRenderCallbackCount(), 0);
    EXPECT_EQ(player.GetCameraCallbackStage(), kVideoNoCameraStage);
}

TEST_F(VideoPlayerTest, AnOffCentreCameraProjectionShiftsThePicture)
{
    AddCompositeShader();
    VideoPlayer& player = MakePlayer();
    VideoPlayer& cameraHolder = MakePlayer({"Camera"});
    Camera* camera = cameraHolder.GetGameObjectPtr()->QueryComponent<Camera>();
    player.m_AspectRatio = kVideoAspectFill;
    player.SetTargetCamera(camera);
    player.SetRenderMode(kVideoRenderCameraBackground);
    player.Play();
    for (int i = 0; i < 3; ++i)
        player.Update();
    const auto projectionOfDraw = [&] {
        m_Device.ClearTrace();
        camera->InvokeCameraEvent(16);
        const std::vector<std::string> sets = m_Device.TraceOf({"SetProjectionMatrix"});
        return sets.empty() ? std::string() : sets.front();
    };
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    camera->SetProjectionMatrix(projection);
    const std::string centred = projectionOfDraw();
    // Centre at x/w = -0.5: Fill then spans 1.5 targets from x0 = -0.5, so left = 0.5 / 1.5.
    projection.Get(0, 2) = 0.5f;
    camera->SetProjectionMatrix(projection);
    Matrix4x4f expected;
    expected.SetOrtho(0.5f / 1.5f, 1.5f / 1.5f, 0.0f, 1.0f, -1.0f, 100.0f);
    m_Device.ClearTrace();
    m_Device.SetProjectionMatrix(expected);
    const std::string expectedLine = m_Device.TraceOf({"SetProjectionMatrix"}).front();
    EXPECT_NE(projectionOfDraw(), centred);
    EXPECT_EQ(projectionOfDraw(), expectedLine);
}
}

namespace
{
TEST_F(VideoPlayerTest, ACubeMapTargetGetsSixFacesFromTheFrameLayout)
{
    AddCompositeShader();
    m_Factory.script.width = 6144 / 64, m_Factory.script.height = 1024 / 64;  // a row of six cells
    VideoPlayer& player = MakePlayer();
    player.m_RenderMode = kVideoRenderRenderTextureTarget;
    RenderTexture* cube = Track(NewObject<RenderTexture>());
    cube->SetDimension(kRTDimensionCube);
    cube->SetWidth(16);
    cube->SetHeight(16);
    cube->Create();
    player.m_TargetTexture = cube;
    player.Play();
    for (int i = 0; i < 3; ++i)
        player.Update();
    m_Device.ClearTrace();
    player.RenderToTargetTexture();
    const std::vector<std::string> coordinates = m_Device.TraceOf({"ImmediateTexCoordAll"});
    ASSERT_EQ(coordinates.size(), 24u);
    EXPECT_EQ(coordinates[4], "ImmediateTexCoordAll(0.166667, 0, 0)") << "face 1 starts at the second cell";
}
}

namespace
{
// The texture the renderer's own sheet holds for the property; -1 when it has none.
int32_t SheetTexture(Renderer& renderer, const char* property)
{
    const ShaderPropertySheet* sheet = renderer.GetPropertyBlockSheet();
    const int offset = sheet != nullptr ? sheet->FindTextureOffset(GetShaderPropertyID(property)) : -1;
    return offset < 0 ? -1 : int32_t(sheet->GetTextureEntryAtOffset(offset).textureID);
}

TEST_F(VideoPlayerTest, TheMaterialModeSetsTheOutputOnTheRenderersOwnSheetUntilStop)
{
    VideoPlayer& player = MakePlayer({"MeshRenderer"});
    Renderer& renderer = *player.GetGameObjectPtr()->QueryComponent<Renderer>();
    player.SetRenderMode(kVideoRenderMaterialTexture);
    EXPECT_EQ(SheetTexture(renderer, "_MainTex"), -1) << "no output texture yet";
    player.Play();
    for (int i = 0; i < 3; ++i)
        player.Update();
    ASSERT_TRUE(player.IsFirstFrameShown());
    ASSERT_NE(player.GetOutputTexture(), nullptr);
    EXPECT_EQ(SheetTexture(renderer, "_MainTex"), int32_t(player.GetOutputTexture()->GetTextureID()));
    EXPECT_EQ(player.GetOverrideRenderer(), &renderer) << "the GameObject's renderer without a target";

    player.SetRenderMode(kVideoRenderTextureOnly);
    EXPECT_EQ(SheetTexture(renderer, "_MainTex"), 0) << "a change of mode undoes it";
    EXPECT_EQ(player.GetOverrideRenderer(), nullptr);
    player.SetRenderMode(kVideoRenderMaterialTexture);
    EXPECT_NE(SheetTexture(renderer, "_MainTex"), 0);
    player.Stop();
    EXPECT_EQ(SheetTexture(renderer, "_MainTex"), 0);
    EXPECT_EQ(player.GetOverrideRenderer(), nullptr);
}
} // namespace
