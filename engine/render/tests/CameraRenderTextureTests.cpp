#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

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
        GetCameraDisplayHooks().screenSize = [](int32_t& width, int32_t& height) {
            width = 1000;
            height = 500;
        };
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        RenderShaderTest::TearDown();
        DestroyRenderBufferManager();
        DestroyRenderSurfaceRegistry();
        GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
        GetCameraRenderTextureHooks() = CameraRenderTextureHooks();
        GetCameraDisplayHooks() = CameraDisplayHooks();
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
