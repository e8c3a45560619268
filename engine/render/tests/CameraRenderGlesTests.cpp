#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

// A camera rendered by the render manager into a render texture on Mesa's OpenGL ES, read back.
class CameraRenderOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
        RegisterCameraModule();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            RenderTexture::SetBackBufferActive();
            for (GameObject* gameObject : m_GameObjects)
                DestroyObjectHighLevel(gameObject);
            for (Object* object : m_Objects)
                DestroyObject(object);
            DestroyRenderManager();
            DestroyRenderBufferManager();
            DestroyRenderSurfaceRegistry();
            GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
            SetCurrentCamera(nullptr);
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
        }
        DeviceOnMesa::TearDown();
    }
    std::vector<uint8_t> ReadPixels(RenderTexture* texture)
    {
        std::vector<uint8_t> pixels(64 * 64 * 4, 0);
        RenderTexture::SetActive(texture);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, pixels.data()));
        return pixels;
    }

    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

TEST_F(CameraRenderOnMesa, CameraClearGlesEndToEnd)
{
    RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
    m_Objects.push_back(texture);
    texture->ResetToDefaults();
    texture->AwakeAfterLoad(AwakeMode(0));
    texture->SetWidth(64);
    texture->SetHeight(64);
    ASSERT_TRUE(texture->Create());
    const ColorRGBAf black(0, 0, 0, 0);
    RenderTexture::SetActive(texture);
    device->Clear(7, &black, 1.0f, 0);

    GameObject* gameObject = CreateGameObject("Camera", {"Transform", "Camera"});
    m_GameObjects.push_back(gameObject);
    Camera& camera = *gameObject->QueryComponent<Camera>();
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    camera.SetTargetTexture(texture);

    GetRenderManager().RenderOffscreenCameras();
    std::vector<uint8_t> pixels = ReadPixels(texture);
    for (int i = 0; i < 64 * 64; ++i)
    {
        ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4), (std::vector<uint8_t>{64, 128, 191, 255}))
            << "pixel " << i;
    }

    // The right half only: the left keeps the earlier contents.
    RenderTexture::SetActive(texture);
    device->Clear(7, &black, 1.0f, 0);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    GetRenderManager().RenderOffscreenCameras();
    pixels = ReadPixels(texture);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            uint8_t red = pixels[size_t((y * 64 + x) * 4)];
            ASSERT_EQ(red, x >= 32 ? 64 : 0) << "pixel " << x << ", " << y;
        }
}
