#include <gtest/gtest.h>
#include <deque>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/GrabPasses.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"

// The render-texture pool and the current camera as grabs see them: textures are handed out
// in order and every copy is kept.
class GrabTestEnvironment : public GrabPassEnvironment
{
public:
    const GrabCameraInfo* GetCurrentCamera() override { return hasCamera ? &camera : nullptr; }
    const GrabTargetInfo* GetActiveTarget() override { return hasTarget ? &target : nullptr; }
    int32_t GetBackBufferFormat() override { return 8; }
    GrabRenderTexture* GetTemporary(const GrabTextureDesc& desc) override
    {
        requests.push_back(desc);
        GrabRenderTexture& texture = textures.emplace_back();
        texture.textureID = int32_t(textures.size());
        texture.width = desc.width;
        texture.height = desc.height;
        return &texture;
    }
    void ReleaseTemporary(GrabRenderTexture*) override { ++released; }
    void CopyFromCurrentTarget(GrabRenderTexture& texture, const GrabRect& rect) override { copies.push_back({texture.textureID, rect}); }

    struct Copy
    {
        int32_t textureID;
        GrabRect rect;
    };
    GrabCameraInfo camera;
    GrabTargetInfo target;
    bool hasCamera = true;
    bool hasTarget = false;
    std::deque<GrabRenderTexture> textures;
    std::vector<GrabTextureDesc> requests;
    std::vector<Copy> copies;
    int released = 0;
};

class GrabPassTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Environment.camera.pixelRect = GrabRect{0, 0, 64, 32};
        m_Environment.camera.defaultColorFormat = 8;
        SetGrabPassEnvironment(&m_Environment);
        CreateGlobalShaderState();
    }
    void TearDown() override
    {
        ReleaseGrabTextures();
        SetGrabPassEnvironment(nullptr);
        DestroyGlobalShaderState();
        GetGraphicsCaps() = m_SavedCaps;
    }
    GrabTestEnvironment m_Environment;
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
};

TEST_F(GrabPassTest, UnnamedGrabsCopyEveryTimeNamedOncePerRender)
{
    ShaderPassContext& context = *GetGlobalShaderPassContext();
    const int32_t named = GetShaderPropertyID("_Behind");
    GrabPassNow(-1, context);
    GrabPassNow(-1, context);
    EXPECT_EQ(2u, m_Environment.copies.size());
    EXPECT_EQ(1, m_Environment.released);   // the first unnamed texture went back
    GrabPassNow(named, context);
    GrabPassNow(named, context);
    EXPECT_EQ(3u, m_Environment.copies.size());
    EXPECT_GE(context.properties.FindTextureOffset(named), 0);
    EXPECT_GE(context.properties.FindTextureOffset(GetDefaultGrabTextureName()), 0);

    ReleaseGrabTextures();   // the camera's render ends
    GrabPassNow(named, context);
    EXPECT_EQ(4u, m_Environment.copies.size());

    ReleaseGrabTextures();
    GrabTextureTable table;
    table.Init(kMemShader);
    ASSERT_TRUE(PrepareGrabTexture(table, -1, m_Environment.camera));
    ASSERT_TRUE(PrepareGrabTexture(table, named, m_Environment.camera));
    EXPECT_EQ(4u, m_Environment.copies.size());   // preparing copies nothing
    for (int pass = 0; pass < 2; ++pass)
    {
        ApplyGrabFromTable(-1, context, table);
        ApplyGrabFromTable(named, context, table);
    }
    EXPECT_EQ(7u, m_Environment.copies.size());   // unnamed twice, named once

    m_Environment.hasCamera = false;
    GrabPassNow(-1, context);
    EXPECT_EQ(7u, m_Environment.copies.size());
}

TEST_F(GrabPassTest, CopiedRectanglesAreClippedToTheTexture)
{
    m_Environment.camera.pixelRect = GrabRect{-10, 0, 64, 32};
    GrabPassNow(-1, *GetGlobalShaderPassContext());
    ASSERT_EQ(1u, m_Environment.copies.size());
    const GrabRect& rect = m_Environment.copies[0].rect;
    EXPECT_EQ(0, rect.x);
    EXPECT_EQ(54, rect.width);
    EXPECT_EQ(32, rect.height);
}

TEST_F(GrabPassTest, TheDescriptionFollowsTheTarget)
{
    GetGraphicsCaps().hasSRGBReadWrite = true;
    m_Environment.hasTarget = true;
    m_Environment.target = GrabTargetInfo{128, 64, 1, 2, 8, true};
    GrabPassNow(-1, *GetGlobalShaderPassContext());
    m_Environment.target.colorFormat = 48;
    m_Environment.target.sRGB = false;
    GrabPassNow(-1, *GetGlobalShaderPassContext());
    ASSERT_EQ(2u, m_Environment.requests.size());
    EXPECT_EQ(0x82u | 0x400u, m_Environment.requests[0].flags);
    EXPECT_EQ(128, m_Environment.requests[0].width);
    EXPECT_EQ(0x82u | 0x04u, m_Environment.requests[1].flags);
    EXPECT_EQ(128, m_Environment.copies[0].rect.width);
}

TEST_F(GrabPassTest, ApplyingAGrabPassGrabs)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    ShaderLabPass* pass = REDER_NEW(ShaderLabPass, kMemShader)(kShaderLabPassGrab);
    ShaderPropertySheet material(kMemTempAlloc);
    EXPECT_EQ(-1, pass->Apply(0, material, *GetGlobalShaderPassContext(), nullptr, nullptr));
    pass->Release();
    SetGfxDevice(nullptr);
    EXPECT_EQ(1u, m_Environment.copies.size());
}
