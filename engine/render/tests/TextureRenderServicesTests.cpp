// The camera module's services for textures: a super-size screen capture renders its tiles
// through the real cameras and render manager and leaves every camera as it found it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "engine/image/ImageReference.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/ScreenCapture.h"
#include "engine/textures/TextureRenderServices.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
std::vector<std::string> s_Frame;
bool s_SRGBAtOverlay = true;
} // namespace

// Every read answers pixel (x, y) as (x, y, the read's number, 255).
class TileDevice : public RecordingGfxDevice
{
public:
    bool ReadPixels(ImageReference& image, int, int, int width, int height, int, int) override
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* pixel = image.GetRowPtr(y) + x * 4;
                pixel[0] = uint8_t(x);
                pixel[1] = uint8_t(y);
                pixel[2] = uint8_t(reads);
                pixel[3] = 255;
            }
        ++reads;
        return true;
    }
    int reads = 0;
};

class TextureRenderServicesTest : public CameraRenderTest
{
protected:
    void SetUp() override
    {
        CameraRenderTest::SetUp();
        SetRealGfxDevice(&tiles);
        SetGfxDevice(&tiles);
        RegisterCameraModule();
        InstallFixedScreen(4, 2);
        s_Frame.clear();
        GetPlayerLoopFrameHooks().OnBeforeRender = [] { s_Frame.push_back("before"); };
        GetPlayerModuleHooks().drawDisplayOverlay = [](int32_t, const Matrix4x4f&) {
            s_Frame.push_back("overlay");
            s_SRGBAtOverlay = GetGfxDevice()->GetSRGBWrite();
        };
    }
    void TearDown() override
    {
        GetPlayerLoopFrameHooks().OnBeforeRender = nullptr;
        GetPlayerModuleHooks().drawDisplayOverlay = nullptr;
        GetTextureRenderServices() = TextureRenderServices();
        GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
        CameraRenderTest::TearDown();
    }

    TileDevice tiles;
};

TEST_F(TextureRenderServicesTest, ASuperSizeCaptureRendersEachTileThroughTheCameras)
{
    Camera& perspective = MakeCamera("Perspective");
    Camera& custom = MakeCamera("Custom", 1.0f);
    custom.SetOrthographic(true);
    Matrix4x4f customMatrix;
    customMatrix.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 20.0f);
    custom.SetProjectionMatrix(customMatrix);
    custom.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));   // 2 x 2 pixels
    Camera& physical = MakeCamera("Physical", 2.0f);
    physical.SetUsePhysicalProperties(true);
    const Matrix4x4f perspectiveMatrix = perspective.GetProjectionMatrix();

    // What each camera's projection was when it rendered.
    std::vector<Matrix4x4f> perspectiveSeen, customSeen;
    Reaction() = [&](Camera& camera, const std::string& method) {
        if (method == "FireOnPostRender" && &camera == &physical)
            tiles.SetSRGBWrite(true);   // the cameras' last word before the overlay
        if (method != "FireOnPreRender")
            return;
        if (&camera == &perspective)
            perspectiveSeen.push_back(camera.GetProjectionMatrix());
        else if (&camera == &custom)
            customSeen.push_back(camera.GetProjectionMatrix());
    };
    std::unique_ptr<ImageBuffer> image(CaptureScreenImage(2, 0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(image->GetHeight(), 4);
    EXPECT_EQ(tiles.reads, 4);
    EXPECT_EQ(CamerasWith("FireOnPreRender").size(), 12u) << "three cameras, four tiles";
    const std::vector<std::string> frame = {"before", "overlay"};
    EXPECT_EQ(s_Frame.size(), 8u);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), s_Frame.begin()));
    EXPECT_FALSE(s_SRGBAtOverlay);
    EXPECT_TRUE(tiles.GetSRGBWrite()) << "sRGB writes come back after the overlay";

    // Tiles go row by row: (c, r) = (0, 0), (1, 0), (0, 1), (1, 1). A perspective camera 4 pixels
    // wide and 2 high shifts its third column by (c / 2 - 0.5) / 2 and (r / 2 - 0.5) / 1; the
    // orthographic one, 2 x 2 pixels, its fourth column against the shift.
    ASSERT_EQ(perspectiveSeen.size(), 4u);
    ASSERT_EQ(customSeen.size(), 4u);
    const float shiftX[4] = {-0.25f, 0.0f, -0.25f, 0.0f};
    const float shiftY[4] = {-0.5f, -0.5f, 0.0f, 0.0f};
    for (int tile = 0; tile < 4; ++tile)
    {
        EXPECT_FLOAT_EQ(perspectiveSeen[tile].Get(0, 2), perspectiveMatrix.Get(0, 2) + shiftX[tile]) << tile;
        EXPECT_FLOAT_EQ(perspectiveSeen[tile].Get(1, 2), perspectiveMatrix.Get(1, 2) + shiftY[tile]) << tile;
        EXPECT_FLOAT_EQ(customSeen[tile].Get(0, 3), customMatrix.Get(0, 3) - 2.0f * shiftX[tile]) << tile;
        EXPECT_FLOAT_EQ(customSeen[tile].Get(1, 3), customMatrix.Get(1, 3) - shiftY[tile]) << tile;
    }
    // Pixel (2x + c, 2y + r) comes from read c + 2r.
    EXPECT_EQ(image->GetRowPtr(0)[0 * 4 + 2], 0);
    EXPECT_EQ(image->GetRowPtr(0)[1 * 4 + 2], 1);
    EXPECT_EQ(image->GetRowPtr(1)[0 * 4 + 2], 2);
    EXPECT_EQ(image->GetRowPtr(3)[7 * 4 + 0], 3) << "x of the tile pixel";
    EXPECT_EQ(image->GetRowPtr(3)[7 * 4 + 2], 3);

    EXPECT_EQ(perspective.GetProjectionMatrixMode(), kProjectionImplicit);
    EXPECT_EQ(physical.GetProjectionMatrixMode(), kProjectionPhysical);
    EXPECT_EQ(custom.GetProjectionMatrixMode(), kProjectionExplicit);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(custom.GetProjectionMatrix().m_Data[i], customMatrix.m_Data[i]);
    EXPECT_EQ(custom.GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 0.5f, 1.0f));
}

// A camera destroyed by a script between two tiles is skipped from then on.
TEST_F(TextureRenderServicesTest, ACameraGoneDuringTheCaptureIsLeftOut)
{
    MakeCamera("Stays");
    static GameObject* s_Leaving;
    s_Leaving = MakeCamera("Leaving", 1.0f).GetGameObjectPtr();
    m_GameObjects.pop_back();
    GetPlayerLoopFrameHooks().OnBeforeRender = [] {
        s_Frame.push_back("before");
        if (s_Frame.size() == 3)   // the second tile
            DestroyObjectHighLevel(s_Leaving);
    };
    std::unique_ptr<ImageBuffer> image(CaptureScreenImage(2, 0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CamerasWith("FireOnPreRender"), (std::vector<std::string>{"Stays", "Leaving", "Stays", "Stays", "Stays"}));
    EXPECT_EQ(tiles.reads, 4);
}
