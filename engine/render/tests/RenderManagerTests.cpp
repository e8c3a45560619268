#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/objects/Transform.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

using Names = std::vector<std::string>;

class RenderManagerTest : public CameraRenderTest
{
protected:
    void TearDown() override
    {
        CameraRenderTest::TearDown();
        if (m_WithTextures)
        {
            DestroyRenderBufferManager();
            DestroyRenderSurfaceRegistry();
            GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
        }
    }
    // A real render texture through the texture module.
    RenderTexture* MakeTexture()
    {
        m_WithTextures = true;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.formatCaps[8] = ~0u;
        caps.formatCaps[92] = ~0u;
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
        RegisterCameraModule();
        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        texture->SetWidth(64);
        texture->SetHeight(64);
        return Track(texture);
    }
    bool m_WithTextures = false;
};

TEST_F(RenderManagerTest, CamerasRenderInDepthOrderAndEqualDepthsInOrderAdded)
{
    MakeCamera("Front", 0.0f);
    MakeCamera("Back", -1.0f);
    MakeCamera("Later", 0.0f);
    RenderFrame();
    EXPECT_EQ(CamerasWith("FireOnPreRender"), (Names{"Back", "Front", "Later"}));
    // Each camera culls before it renders.
    EXPECT_EQ(Events()[0], "Back:FireOnPreCull");
    EXPECT_EQ(Events()[1], "Back:FireOnPreRender");
}

TEST_F(RenderManagerTest, ACameraWithATargetTextureRendersBeforeEveryOnScreenCamera)
{
    MakeCamera("Screen", -5.0f);
    Camera& offscreen = MakeCamera("Offscreen", 10.0f);
    offscreen.SetTargetTexture(MakeTexture());
    EXPECT_EQ(GetRenderManager().GetOffscreenCameras().size(), 1u);
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);

    RenderFrame();
    EXPECT_EQ(CamerasWith("FireOnPreCull"), (Names{"Offscreen", "Screen"}));

    dynamic_array<Camera*> all(kMemTempAlloc);
    ASSERT_EQ(GetRenderManager().GetAllCameras(all), 2);
    EXPECT_STREQ(all[0]->GetName(), "Screen");
    EXPECT_STREQ(all[1]->GetName(), "Offscreen");
    EXPECT_EQ(GetRenderManager().GetAllCamerasCount(), 2);
    offscreen.SetTargetTexture(nullptr);
}

TEST_F(RenderManagerTest, ListChangesDuringAPassWaitForItsEnd)
{
    MakeCamera("First", 0.0f);
    Camera& second = MakeCamera("Second", 1.0f);
    Camera& third = MakeCamera("Third", 2.0f);
    third.SetEnabled(false);
    Reaction() = [&](Camera& camera, const std::string& method) {
        if (std::string(camera.GetName()) == "First" && method == "FireOnPreRender")
        {
            second.SetEnabled(false);
            third.SetEnabled(true);
        }
    };
    RenderFrame();
    // Second is skipped by its enabled test yet still listed until the pass ends; Third waits.
    EXPECT_EQ(CamerasWith("FireOnPreRender"), (Names{"First"}));
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 2u);

    Reaction() = nullptr;
    Events().clear();
    RenderFrame();
    EXPECT_EQ(CamerasWith("FireOnPreRender"), (Names{"First", "Third"}));
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraOutsideAPassMakesTheFirstOnScreenOneCurrent)
{
    Camera& first = MakeCamera("First", 0.0f);
    Camera& second = MakeCamera("Second", 1.0f);
    RenderFrame();
    // The last rendered camera stays current after the pass.
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), nullptr);
}

TEST_F(RenderManagerTest, ADestroyedCameraLeavesTheListsAndIsNeverResolved)
{
    MakeCamera("Kept", 0.0f);
    Camera& doomed = MakeCamera("Doomed", 1.0f);
    Reaction() = [&](Camera& camera, const std::string& method) {
        if (std::string(camera.GetName()) == "Kept" && method == "FireOnPreRender")
        {
            GameObject* gameObject = &doomed.GetGameObject();
            m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), gameObject));
            DestroyObjectHighLevel(gameObject);
        }
    };
    RenderFrame();
    EXPECT_EQ(CamerasWith("FireOnPreRender"), (Names{"Kept"}));
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
}

TEST_F(RenderManagerTest, MotionVectorsAndPreviousViewProjections)
{
    Camera& camera = MakeCamera("Main", 0.0f);
    EXPECT_FALSE(GetRenderManager().AnyCameraWantsMotionVectors());
    camera.SetDepthTextureMode(4);
    EXPECT_TRUE(GetRenderManager().AnyCameraWantsMotionVectors());

    Matrix4x4f rendered = camera.CalculateDeviceNonJitteredViewProjection();
    RenderFrame();
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    GetRenderManager().UpdatePreviousViewProjections();
    EXPECT_EQ(camera.GetPreviousViewProjection(), rendered);
}

// The player's time step saves previous matrices only while some enabled camera wants motion vectors.
TEST_F(RenderManagerTest, ThePlayerSavesPreviousMatricesOnlyForMotionVectors)
{
    Camera& camera = MakeCamera("Main", 0.0f);
    const Matrix4x4f before = camera.GetPreviousViewProjection();
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    RenderFrame();
    const Matrix4x4f rendered = camera.CalculateDeviceNonJitteredViewProjection();
    ASSERT_FALSE(rendered == before);
    ASSERT_NE(GetPlayerModuleHooks().savePreviousCameraMatrices, nullptr);
    GetPlayerModuleHooks().savePreviousCameraMatrices();
    EXPECT_EQ(camera.GetPreviousViewProjection(), before);

    camera.SetDepthTextureMode(4);
    GetPlayerModuleHooks().savePreviousCameraMatrices();
    EXPECT_EQ(camera.GetPreviousViewProjection(), rendered);
}

TEST_F(RenderManagerTest, ThePlayerFrameHooksReachTheManager)
{
    MakeCamera("Main", 0.0f);
    ASSERT_NE(GetPlayerModuleHooks().renderFrameCameras, nullptr);
    GetPlayerModuleHooks().renderFrameCameras();
    EXPECT_TRUE(Events().empty());
    GetPlayerModuleHooks().renderDisplayCameras(1);
    EXPECT_TRUE(Events().empty());
    GetPlayerModuleHooks().renderDisplayCameras(0);
    EXPECT_EQ(CamerasWith("FireOnPreRender"), (Names{"Main"}));
    DestroyRenderManager();
    EXPECT_EQ(GetPlayerModuleHooks().renderFrameCameras, nullptr);
}

// The engine's clean-up walk at shut-down takes the render manager with its player hooks and the
// reflection probe manager down; the next start makes them again.
TEST(RenderManagerLifetime, TheEngineCleanUpDestroysTheRenderAndProbeManagers)
{
    CreateRenderManager();
    CreateReflectionProbes();
    FlareManager::Create();
    ASSERT_NE(GetPlayerModuleHooks().renderFrameCameras, nullptr);
    RunRuntimeStaticCleanUp();
    EXPECT_EQ(GetRenderManagerPtr(), nullptr);
    EXPECT_EQ(GetFlareManager(), nullptr);
    EXPECT_EQ(FindReflectionProbes(), nullptr);
    EXPECT_EQ(GetPlayerModuleHooks().renderFrameCameras, nullptr);
    RunRuntimeStaticInitialise();
}
