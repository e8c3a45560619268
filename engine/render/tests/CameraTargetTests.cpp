#include "engine/core/logging/LogCapture.h"
#include "engine/render/tests/RenderTestSupport.h"

// Stands in for a render texture: the camera only sees it through its hooks.
struct TargetTextureDouble
{
    InstanceID id = 0;
    RenderSurfaceBase color = {};
    RenderSurfaceBase depth = {};
    int created = 0;
};

namespace
{

TargetTextureDouble* s_TargetDoubles[4] = {};
int s_ManagerAdds = 0;
int s_ManagerRemoves = 0;

TargetTextureDouble& AsTargetDouble(RenderTexture& texture)
{
    return *reinterpret_cast<TargetTextureDouble*>(&texture);
}
RenderTexture* AsTargetTexture(TargetTextureDouble& texture)
{
    return reinterpret_cast<RenderTexture*>(&texture);
}
} // namespace

class CameraTargetTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        for (int i = 0; i < 4; ++i)
        {
            m_Textures[i].id = 9000 + i;
            m_Textures[i].color.width = uint16_t(256 << i);
            m_Textures[i].color.height = 128;
            s_TargetDoubles[i] = &m_Textures[i];
        }
        CameraRenderTextureHooks& hooks = GetCameraRenderTextureHooks();
        hooks.resolve = [](InstanceID id) -> RenderTexture* {
            for (TargetTextureDouble* texture : s_TargetDoubles)
                if (texture->id == id)
                    return AsTargetTexture(*texture);
            return nullptr;
        };
        hooks.create = [](RenderTexture& texture) { ++AsTargetDouble(texture).created; };
        hooks.colorSurface = [](RenderTexture& texture) { return &AsTargetDouble(texture).color; };
        hooks.depthSurface = [](RenderTexture& texture) { return &AsTargetDouble(texture).depth; };
        hooks.size = [](RenderTexture& texture, bool, int32_t& width, int32_t& height) {
            width = AsTargetDouble(texture).color.width;
            height = AsTargetDouble(texture).color.height;
        };
        hooks.instanceID = [](RenderTexture& texture) { return AsTargetDouble(texture).id; };
        s_ManagerAdds = s_ManagerRemoves = 0;
        GetCameraRenderManagerHooks().addCamera = [](Camera&) { ++s_ManagerAdds; };
        GetCameraRenderManagerHooks().removeCamera = [](Camera&) { ++s_ManagerRemoves; };
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        GetCameraRenderTextureHooks() = CameraRenderTextureHooks();
        GetCameraRenderManagerHooks() = CameraRenderManagerHooks();
    }
    TargetTextureDouble m_Textures[4];
};

TEST_F(CameraTargetTest, ATargetTextureMovesAnOnScreenCameraOnceAndOnlyOnce)
{
    Camera& camera = MakeCamera();
    s_ManagerAdds = s_ManagerRemoves = 0;
    camera.SetTargetTexture(AsTargetTexture(m_Textures[0]));
    EXPECT_EQ(s_ManagerRemoves, 1);
    EXPECT_EQ(s_ManagerAdds, 1);
    EXPECT_EQ(m_Textures[0].created, 1);
    EXPECT_EQ(camera.GetTargetTexture(), AsTargetTexture(m_Textures[0]));
    EXPECT_EQ(camera.GetTargetColorBuffer(0), &m_Textures[0].color);
    EXPECT_FALSE(camera.UsesExplicitTargetBuffers());
    // The aspect follows the texture.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);

    camera.SetTargetTexture(AsTargetTexture(m_Textures[0]));
    EXPECT_EQ(s_ManagerRemoves, 1);
    EXPECT_EQ(s_ManagerAdds, 1);
}

TEST_F(CameraTargetTest, ReleasingATargetTextureSendsEachEnabledCameraToTheScreen)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    Camera& disabled = MakeCamera("Disabled");
    Camera& other = MakeCamera("Other");
    for (Camera* camera : {&first, &second, &disabled})
        camera->SetTargetTexture(AsTargetTexture(m_Textures[1]));
    other.SetTargetTexture(AsTargetTexture(m_Textures[2]));
    disabled.SetEnabled(false);

    LogCapture log;
    Camera::OnRenderTextureReleased(AsTargetTexture(m_Textures[1]));
    std::vector<CapturedLogRecord> records = log.Records();
    ASSERT_EQ(records.size(), 2u);
    for (const CapturedLogRecord& record : records)
        EXPECT_EQ(record.message, "Releasing render texture that is set as Camera.targetTexture!");
    EXPECT_EQ(records[0].instanceID + records[1].instanceID, first.GetInstanceID() + second.GetInstanceID());
    for (Camera* camera : {&first, &second, &disabled})
    {
        EXPECT_EQ(camera->GetTargetTexture(), nullptr);
        EXPECT_FLOAT_EQ(camera->GetScreenPixelRect(false).width, 1000.0f);
    }
    EXPECT_EQ(other.GetTargetTexture(), AsTargetTexture(m_Textures[2]));
}

TEST_F(CameraTargetTest, ReleasingAnExplicitTargetSurfaceWarnsWithTheCamerasName)
{
    Camera& camera = MakeCamera("Minimap");
    RenderSurfaceBase* colors[2] = {&m_Textures[3].color, &m_Textures[2].color};
    RenderTexture* owners[2] = {AsTargetTexture(m_Textures[3]), AsTargetTexture(m_Textures[2])};
    ASSERT_TRUE(camera.SetTargetBuffers(nullptr, 2, colors, &m_Textures[3].depth, owners));
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 2);

    LogCapture log;
    Camera::OnRenderSurfaceReleased(&m_Textures[2].color, AsTargetTexture(m_Textures[2]));
    EXPECT_TRUE(log.HasMessage("Releasing a render texture which is being used as a camera target (via Camera.SetTargetBuffers) for "
                               "camera with name 'Minimap'."));
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 1);
    EXPECT_EQ(camera.GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(camera.GetTargetDepthBuffer(), nullptr);
}

TEST_F(CameraTargetTest, MoreColorBuffersThanSlotsAreRefused)
{
    Camera& camera = MakeCamera();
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
