#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/GrabPassPool.h"
#include "engine/materials/GrabPasses.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
constexpr int kCameraTestARGB32Graphics = 8;
constexpr int kCameraTestDepth24Graphics = 92;
} // namespace

// Cameras against the render-texture module: real textures, real surfaces, the module's own
// release notifications.
class CameraRenderTextureTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.formatCaps[kCameraTestARGB32Graphics] = ~0u;
        caps.formatCaps[kCameraTestDepth24Graphics] = ~0u;
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
        RegisterCameraModule();
        InstallFixedScreen(1000, 500);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        RenderShaderTest::TearDown();
        DestroyRenderBufferManager();
        DestroyRenderSurfaceRegistry();
        GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
        RemoveFixedScreen();
    }
    Camera& MakeCamera(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, {"Transform", "Camera"});
        m_GameObjects.push_back(gameObject);
        return *gameObject->QueryComponent<Camera>();
    }
    RenderTexture* MakeTexture(int width, int height)
    {
        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(CameraRenderTextureTest, ACameraDrawsIntoItsTextureAndFallsBackToTheScreenWhenItGoes)
{
    Camera& enabled = MakeCamera("Enabled");
    Camera& disabled = MakeCamera("Disabled");
    RenderTexture* texture = MakeTexture(320, 160);
    enabled.SetTargetTexture(texture);
    disabled.SetTargetTexture(texture);
    disabled.SetEnabled(false);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(enabled.GetTargetColorBuffer(0), texture->GetColorSurface());
    EXPECT_TRUE(enabled.GetScreenPixelRect(true) == Rectf(0, 0, 320, 160));
    EXPECT_FLOAT_EQ(enabled.GetAspect(), 2.0f);

    // Setting it again changes nothing.
    RenderSurfaceBase* color = enabled.GetTargetColorBuffer(0);
    enabled.SetTargetTexture(texture);
    EXPECT_EQ(enabled.GetTargetColorBuffer(0), color);

    LogCapture log;
    DestroyObject(texture);
    std::vector<CapturedLogRecord> records = log.Records();
    size_t errors = 0;
    for (const CapturedLogRecord& record : records)
        if (record.message == "Releasing render texture that is set as Camera.targetTexture!")
        {
            ++errors;
            EXPECT_EQ(record.instanceID, enabled.GetInstanceID());
        }
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(enabled.GetTargetTexture(), nullptr);
    EXPECT_EQ(disabled.GetTargetTexture(), nullptr);
    // The screen is the device's back buffer.
    RenderSurfaceBase* backBuffer = m_Device.GetBackBufferColorSurface();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_EQ(enabled.GetTargetColorBuffer(0), backBuffer);
    EXPECT_TRUE(enabled.GetScreenPixelRect(true) == Rectf(0, 0, backBuffer->width, backBuffer->height));
}

TEST_F(CameraRenderTextureTest, ReleasingASurfaceSetAsTargetBuffersWarns)
{
    Camera& camera = MakeCamera("Mirror");
    RenderTexture* texture = MakeTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    RenderSurfaceBase* colors[1] = {texture->GetColorSurface()};
    RenderTexture* owners[1] = {texture};
    ASSERT_TRUE(camera.SetTargetBuffers(nullptr, 1, colors, texture->GetDepthSurface(), owners));
    LogCapture log;
    texture->Release();
    EXPECT_TRUE(log.HasMessage("Releasing a render texture which is being used as a camera target (via Camera.SetTargetBuffers) for "
                               "camera with name 'Mirror'."));
    EXPECT_EQ(camera.GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(camera.GetTargetDepthBuffer(), nullptr);
    DestroyObject(texture);
}

namespace
{
RenderTexture* s_TargetAfterRender = nullptr;
RenderTexture* s_ActiveAfterRender = nullptr;
bool s_Rendered = false;
} // namespace

// A camera that sets its target while it renders hands it to the stack being drawn; a texture whose
// surfaces go is no camera's current target any more.
TEST_F(CameraRenderTextureTest, ATargetSetWhileRenderingGoesToTheStackAndGoesWithItsSurfaces)
{
    Camera& camera = MakeCamera("Main");
    RenderTexture* texture = MakeTexture(64, 64);
    s_TargetAfterRender = texture;
    s_ActiveAfterRender = nullptr;
    GetCameraRenderHooks().fireManagedEvent = [](Camera& drawn, const char* method) {
        if (std::string(method) != "FireOnPreRender" || s_TargetAfterRender == nullptr)
            return;
        drawn.SetTargetTexture(s_TargetAfterRender);
        s_TargetAfterRender = nullptr;
        CameraStackRenderingState* stack = GetCurrentCameraStackState();
        s_ActiveAfterRender = stack != nullptr ? stack->descriptor.targetTexture : nullptr;
    };
    GetRenderManager().RenderCameras(0, nullptr);
    GetCameraRenderHooks().fireManagedEvent = nullptr;
    EXPECT_EQ(s_ActiveAfterRender, texture);

    camera.SetTargetTexture(texture);
    ASSERT_EQ(camera.GetCurrentTargetTexture(), texture);
    texture->Release();
    EXPECT_EQ(camera.GetCurrentTargetTexture(), nullptr);
    EXPECT_EQ(camera.GetTargetColorBuffer(0), nullptr);
    camera.SetTargetTexture(nullptr);
    DestroyObject(texture);
}

// A target whose surfaces cannot be made is not activated: the camera draws as if it had none.
TEST_F(CameraRenderTextureTest, ATargetThatGetsNoSurfaceIsDroppedForTheRender)
{
    Camera& camera = MakeCamera("Main");
    RenderTexture* texture = MakeTexture(100, 64);
    GetGraphicsCaps().npotRT = 0;
    LogCapture log;
    camera.SetTargetTexture(texture);
    s_TargetAfterRender = s_ActiveAfterRender = texture;
    s_Rendered = false;
    GetCameraRenderHooks().afterRender = [](Camera& drawn) {
        s_Rendered = true;
        s_TargetAfterRender = drawn.GetCurrentTargetTexture();
        s_ActiveAfterRender = RenderTexture::GetActive();
    };
    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, core::string());
    GetCameraRenderHooks().afterRender = nullptr;
    EXPECT_TRUE(log.HasMessage("RenderTexture.Create failed: non-power-of-two sizes not supported."));
    EXPECT_TRUE(s_Rendered);
    EXPECT_EQ(s_TargetAfterRender, nullptr);
    EXPECT_EQ(s_ActiveAfterRender, nullptr);
    EXPECT_FALSE(texture->IsCreated());
    camera.SetTargetTexture(nullptr);
    DestroyObject(texture);
}

// The same cameras and textures, in the render manager's lists.
class CameraTargetTest : public CameraRenderTextureTest
{
protected:
    void SetUp() override
    {
        CameraRenderTextureTest::SetUp();
        CreateRenderManager();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        m_GameObjects.clear();
        for (RenderTexture* texture : m_Textures)
            DestroyObject(texture);
        DestroyRenderManager();
        CameraRenderTextureTest::TearDown();
    }
    RenderTexture* Texture(int width, int height)
    {
        RenderTexture* texture = MakeTexture(width, height);
        m_Textures.push_back(texture);
        return texture;
    }
    std::vector<RenderTexture*> m_Textures;
};

TEST_F(CameraTargetTest, ATargetTextureMovesAnOnScreenCameraOnceAndOnlyOnce)
{
    Camera& camera = MakeCamera("Main");
    Camera& second = MakeCamera("Second");
    RenderTexture* texture = Texture(256, 128);
    const RenderManager& manager = GetRenderManager();
    ASSERT_EQ(manager.GetOnscreenCameras().size(), 2u);
    camera.SetTargetTexture(texture);
    second.SetTargetTexture(texture);
    EXPECT_TRUE(manager.GetOnscreenCameras().empty());
    const std::vector<InstanceID> order = {camera.GetInstanceID(), second.GetInstanceID()};
    EXPECT_EQ(std::vector<InstanceID>(manager.GetOffscreenCameras().begin(), manager.GetOffscreenCameras().end()), order);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(camera.GetTargetTexture(), texture);
    EXPECT_EQ(camera.GetTargetColorBuffer(0), texture->GetColorSurface());
    EXPECT_FALSE(camera.UsesExplicitTargetBuffers());
    // The aspect follows the texture.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);

    // The same texture again leaves the camera where it is (a re-add would put it behind the second).
    camera.SetTargetTexture(texture);
    EXPECT_EQ(std::vector<InstanceID>(manager.GetOffscreenCameras().begin(), manager.GetOffscreenCameras().end()), order);
}

TEST_F(CameraTargetTest, ReleasingATargetTextureSendsEachEnabledCameraToTheScreen)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    Camera& disabled = MakeCamera("Disabled");
    Camera& other = MakeCamera("Other");
    RenderTexture* shared = Texture(512, 128);
    RenderTexture* own = Texture(1024, 128);
    for (Camera* camera : {&first, &second, &disabled})
        camera->SetTargetTexture(shared);
    other.SetTargetTexture(own);
    disabled.SetEnabled(false);

    LogCapture log;
    Camera::OnRenderTextureReleased(shared);
    std::vector<CapturedLogRecord> records = log.Records();
    ASSERT_EQ(records.size(), 2u);
    for (const CapturedLogRecord& record : records)
        EXPECT_EQ(record.message, "Releasing render texture that is set as Camera.targetTexture!");
    EXPECT_EQ(records[0].instanceID + records[1].instanceID, first.GetInstanceID() + second.GetInstanceID());
    // Back on the screen: the device's back buffer.
    const RenderSurfaceBase* backBuffer = GetGfxDevice()->GetBackBufferColorSurface();
    ASSERT_NE(backBuffer, nullptr);
    for (Camera* camera : {&first, &second, &disabled})
    {
        EXPECT_EQ(camera->GetTargetTexture(), nullptr);
        EXPECT_EQ(camera->GetTargetColorBuffer(0), backBuffer);
        EXPECT_FLOAT_EQ(camera->GetScreenPixelRect(false).width, float(backBuffer->width));
    }
    EXPECT_EQ(other.GetTargetTexture(), own);
}

TEST_F(CameraTargetTest, ReleasingAnExplicitTargetSurfaceWarnsWithTheCamerasName)
{
    Camera& camera = MakeCamera("Minimap");
    RenderTexture* main = Texture(64, 64);
    RenderTexture* extra = Texture(64, 64);
    main->Create();
    extra->Create();
    RenderSurfaceBase* colors[2] = {main->GetColorSurface(), extra->GetColorSurface()};
    RenderTexture* owners[2] = {main, extra};
    ASSERT_TRUE(camera.SetTargetBuffers(nullptr, 2, colors, main->GetDepthSurface(), owners));
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 2);

    LogCapture log;
    Camera::OnRenderSurfaceReleased(extra->GetColorSurface(), extra);
    EXPECT_TRUE(log.HasMessage("Releasing a render texture which is being used as a camera target (via Camera.SetTargetBuffers) for "
                               "camera with name 'Minimap'."));
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 1);
    EXPECT_EQ(camera.GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(camera.GetTargetDepthBuffer(), nullptr);
}

TEST_F(CameraTargetTest, DestroyingACameraUnbindsItsActiveTargetTexture)
{
    GameObject* gameObject = CreateGameObject("Leaving", {"Transform", "Camera"});
    Camera& camera = *gameObject->QueryComponent<Camera>();
    RenderTexture* texture = Texture(64, 64);
    camera.SetTargetTexture(texture);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    LogCapture log;
    DestroyObjectHighLevel(gameObject);
    EXPECT_TRUE(log.HasMessage("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_TRUE(texture->IsCreated());
}

TEST_F(CameraTargetTest, MoreColorBuffersThanSlotsAreRefused)
{
    Camera& camera = MakeCamera("Main");
    RenderSurfaceBase surfaces[9] = {};
    RenderSurfaceBase* colors[9];
    for (int i = 0; i < 9; ++i)
        colors[i] = &surfaces[i];
    RenderSurfaceBase* before = camera.GetTargetColorBuffer(0);
    LogCapture log;
    EXPECT_FALSE(camera.SetTargetBuffers(nullptr, 9, colors, nullptr, nullptr));
    EXPECT_TRUE(log.HasMessage("Camera.SetTargetBuffers: 9 color buffers were given; a camera takes 1 to 8."));
    EXPECT_FALSE(camera.SetTargetBuffers(nullptr, 0, colors, nullptr, nullptr));
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 1);
    EXPECT_EQ(camera.GetTargetColorBuffer(0), before);
    EXPECT_TRUE(camera.SetTargetBuffers(nullptr, 8, colors, nullptr, nullptr));
    EXPECT_EQ(camera.GetTargetColorBuffer(7), &surfaces[7]);
}

TEST_F(CameraRenderTextureTest, TheFirstShadowMapOfALightStaysAndClearingReturnsEachMapToThePoolOnce)
{
    RenderBufferManager::Textures& pool = GetRenderBufferManager().GetTextures();
    RenderTexture* first = pool.GetTemporary(16, 16, 0, 0, 0, 0, 1, 0);
    RenderTexture* second = pool.GetTemporary(16, 16, 0, 0, 0, 0, 1, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ShadowMapCache cache;
    cache.Clear();
    CachedShadowMap a;
    a.cascadeCount = 1;
    a.shadowMap = first;
    CachedShadowMap b;
    b.cascadeCount = 2;
    b.shadowMap = second;
    cache.Insert(10, a);
    cache.Insert(10, b);
    cache.Insert(11, b);
    ASSERT_NE(cache.Find(10), nullptr);
    EXPECT_EQ(cache.Find(10)->cascadeCount, 1);
    EXPECT_EQ(cache.Find(12), nullptr);
    LogCapture log;
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    // Both are free again, each once: two requests get both back, a third makes a new one.
    RenderTexture* again[3] = {pool.GetTemporary(16, 16, 0, 0, 0, 0, 1, 0), pool.GetTemporary(16, 16, 0, 0, 0, 0, 1, 0),
                               pool.GetTemporary(16, 16, 0, 0, 0, 0, 1, 0)};
    EXPECT_TRUE((again[0] == first && again[1] == second) || (again[0] == second && again[1] == first));
    EXPECT_NE(again[2], first);
    EXPECT_NE(again[2], second);
    for (RenderTexture* texture : again)
        pool.Release(texture);
}

TEST_F(CameraRenderTextureTest, TheRenderSetUpMarksAnHDRTargetAndClearsTheMarkOtherwise)
{
    Camera& camera = MakeCamera("Main");
    struct Case
    {
        int32_t format;
        bool hdr;
    };
    // Half and float formats are HDR; 0 (ARGB32) and 7 (the default format) are not.
    for (const Case& c : {Case{2, true}, Case{11, true}, Case{22, true}, Case{0, false}, Case{7, false}})
    {
        SCOPED_TRACE(c.format);
        RenderTexture* texture = MakeTexture(64, 32);
        texture->SetColorFormat(c.format);
        camera.SetTargetTexture(texture);
        ShaderPassContext state;
        state.firstWord = c.hdr ? 0 : int32_t(kRenderStateHDRTarget);
        camera.SetupRenderWithOwnMatrices(state, 0);
        EXPECT_EQ(camera.GetTargetIsHDR(), c.hdr);
        EXPECT_EQ((state.firstWord & int32_t(kRenderStateHDRTarget)) != 0, c.hdr);
        camera.SetTargetTexture(nullptr);
        DestroyObject(texture);
    }
    // The screen is no HDR target.
    ShaderPassContext state;
    state.firstWord = int32_t(kRenderStateHDRTarget);
    camera.SetupRenderWithOwnMatrices(state, 0);
    EXPECT_FALSE(camera.GetTargetIsHDR());
    EXPECT_EQ(state.firstWord & int32_t(kRenderStateHDRTarget), 0);
}

// A grab while a camera draws to the screen takes its texture from the pool in the camera's
// colour format: the HDR format for an HDR camera where the tier allows HDR, else the default.
TEST_F(CameraRenderTextureTest, GrabsOfAnHDRCameraTakeItsHDRFormat)
{
    constexpr int kHalfFloatGraphics = 48;
    GetGraphicsCaps().formatCaps[kHalfFloatGraphics] = ~0u;
    GraphicsSettings* settings = NewObject<GraphicsSettings>();
    for (TierGraphicsSettings* tier : {&settings->m_TierSettings_Tier1, &settings->m_TierSettings_Tier2, &settings->m_TierSettings_Tier3})
        tier->useHDR = true;
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    const bool createdContext = GetGlobalShaderPassContext() == nullptr;
    if (createdContext)
        CreateGlobalShaderState();
    InstallPooledGrabPassEnvironment();
    Camera& camera = MakeCamera("Main");
    SetCurrentCamera(&camera);

    auto grabbedFormat = [&] {
        ShaderPassContext& context = *GetGlobalShaderPassContext();
        GrabPassNow(-1, context);
        const int offset = context.properties.FindTextureOffset(GetDefaultGrabTextureName());
        const RenderTexture* texture = offset >= 0 ? dynamic_cast<RenderTexture*>(LookupTextureByID(context.properties.GetTextureEntryAtOffset(offset).textureID)) : nullptr;
        const int32_t format = texture != nullptr ? texture->GetRenderTextureDesc().colorFormat : -1;
        ReleaseGrabTextures();
        return format;
    };
    camera.SetHDR(true);
    EXPECT_EQ(camera.GetDefaultTargetFormat(true, 1, false), grabbedFormat());
    EXPECT_NE(m_Device.GetDefaultRTFormat(), camera.GetDefaultTargetFormat(true, 1, false));
    camera.SetHDR(false);
    EXPECT_EQ(m_Device.GetDefaultRTFormat(), grabbedFormat());

    SetCurrentCamera(nullptr);
    SetGrabPassEnvironment(nullptr);
    if (createdContext)
        DestroyGlobalShaderState();
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
    DestroyObject(settings);
}
