// Screenshots and texture copies on the OpenGL ES back end over Mesa's software rasteriser.
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <png.h>
#include "engine/textures/tests/gles/TexturesOnMesa.h"
#include "engine/files/FileSystem.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/textures/CopyTexture.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/ScreenCapture.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/Texture2D.h"
#include "platform/linux/paths/HostPaths.h"
#include "tests/support/TestRunFolder.h"

namespace
{
class MesaScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 8; }
    int32_t GetHeight() const override { return 4; }
};
} // namespace

class ImagesOnMesa : public TexturesOnMesa
{
protected:
    RenderTexture* MakeClearedRT(int width, int height, const ColorRGBAf& color)
    {
        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        texture->SetWidth(width);
        texture->SetHeight(height);
        EXPECT_TRUE(RenderTexture::SetActive(texture));
        device->Clear(7, &color, 1.0f, 0);
        return texture;
    }
};

// The frame the present binds for reading is captured into a PNG of its colour.
TEST_F(ImagesOnMesa, ACapturedFrameWritesAPngOfItsColour)
{
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    std::string pattern = TestRunFolder() + "/reder-mesa-capture-XXXXXX";
    const std::string documents = mkdtemp(pattern.data());
    SetHostDocumentsPath(documents.c_str());
    SetScreenManagerFactory([]() -> ScreenManager* { return new MesaScreen(); });
    CreateScreenManager();
    InitializeScreenCaptureModule();

    MakeClearedRT(8, 4, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    RequestScreenshot("frame.png", 1, 1);
    ASSERT_TRUE(PlayerScreenCapturePending());
    PlayerScreenCaptureFromFramebuffer();
    WaitForScreenshotWriter();

    std::ifstream file(documents + "/frame.png", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 4u);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 3), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 3, pixels.end()), (std::vector<uint8_t>{0, 255, 0}));

    CleanupScreenCaptureModule();
    DestroyScreenManager();
    SetScreenManagerFactory(nullptr);
    SetHostDocumentsPath("");
    std::system(("rm -rf '" + documents + "'").c_str());
}

TEST_F(ImagesOnMesa, ARenderTextureCopiedIntoAnotherReadsTheSameColour)
{
    RenderTexture* green = MakeClearedRT(4, 4, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    RenderTexture* other = MakeClearedRT(4, 4, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(CopyTexture(green, other));
    ASSERT_TRUE(RenderTexture::SetActive(other));
    std::vector<uint8_t> pixel(4, 0);
    EXPECT_TRUE(device->CaptureScreenshot(1, 1, 1, 1, pixel.data()));
    EXPECT_EQ(pixel, (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}
