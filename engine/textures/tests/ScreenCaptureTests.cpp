// Screenshots: requests, the end-of-frame capture over a device whose read-back answers a test
// image, super-size tiles and the state they borrow, and the files the writer thread leaves in a
// temporary Documents folder.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include <png.h>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/files/FileSystem.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/player/PlayerLoop.h"
#include "engine/textures/ScreenCapture.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureRenderServices.h"
#include "engine/textures/tests/TextureFixture.h"
#include "platform/linux/paths/HostPaths.h"
#include "tests/support/TestRunFolder.h"

// Every read answers tile pixel (x, y) as (10 x, 10 y, 50 x the read's number, 255).
class CaptureTestDevice : public TextureTestDevice
{
public:
    bool ReadPixels(ImageReference& image, int left, int bottom, int width, int height, int destinationX, int destinationY) override
    {
        RecordingGfxDevice::ReadPixels(image, left, bottom, width, height, destinationX, destinationY);
        if (refuse)
            return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* pixel = image.GetRowPtr(y) + x * 4;
                pixel[0] = uint8_t(10 * x);
                pixel[1] = uint8_t(10 * y);
                pixel[2] = uint8_t(50 * reads);
                pixel[3] = 255;
            }
        ++reads;
        return true;
    }
    bool refuse = false;
    int reads = 0;
};

namespace
{
class FixedScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return s_Width; }
    int32_t GetHeight() const override { return s_Height; }
    static int s_Width, s_Height;
};
int FixedScreen::s_Width = 3;
int FixedScreen::s_Height = 2;

// Two cameras of the render manager's list: a perspective one with its implicit projection and an
// orthographic one with a custom matrix; the shifted matrices each render saw.
struct TestCamera
{
    CameraProjectionState state;
    Matrix4x4f implicitMatrix;
    bool orthographic = false;
    std::vector<Matrix4x4f> rendered;
};
std::map<int32_t, TestCamera> s_Cameras;
std::vector<float> s_BiasDuringRender;
int32_t s_MippedTexture = 0;

void InstallTestServices()
{
    TextureRenderServices& services = GetTextureRenderServices();
    services.getScreenCameras = [](dynamic_array<int32_t>& ids) {
        for (auto& [id, camera] : s_Cameras)
            ids.push_back(id);
    };
    services.getCameraState = [](int32_t id, CameraProjectionState& state) {
        auto found = s_Cameras.find(id);
        if (found == s_Cameras.end())
            return false;
        state = found->second.state;
        return true;
    };
    services.restoreCameraProjection = [](int32_t id, const CameraProjectionState& kept) {
        TestCamera& camera = s_Cameras[id];
        camera.state.implicitProjection = kept.implicitProjection;
        camera.state.physicalProperties = kept.physicalProperties;
        camera.state.projection = kept.implicitProjection ? camera.implicitMatrix : kept.projection;
    };
    services.setCameraViewport = [](int32_t id, const float viewport[4]) { std::copy(viewport, viewport + 4, s_Cameras[id].state.viewport); };
    services.getCameraProjection = [](int32_t id, Matrix4x4f& projection, float& width, float& height, bool& orthographic) {
        TestCamera& camera = s_Cameras[id];
        projection = camera.state.projection;
        width = 4;
        height = 2;
        orthographic = camera.orthographic;
        return true;
    };
    services.setCameraProjection = [](int32_t id, const Matrix4x4f& projection) {
        s_Cameras[id].state.projection = projection;
        s_Cameras[id].state.implicitProjection = false;
    };
    services.renderFrame = [] {
        for (auto& [id, camera] : s_Cameras)
            camera.rendered.push_back(camera.state.projection);
        if (Texture* texture = dynamic_cast<Texture*>(ResolveInstanceID(s_MippedTexture)))
            s_BiasDuringRender.push_back(texture->GetSettings().m_MipBias);
    };
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// RGB pixels of a PNG, top row first.
std::vector<uint8_t> DecodePngRGB(const std::vector<uint8_t>& bytes, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    width = int(image.width);
    height = int(image.height);
    return pixels;
}
} // namespace

class ScreenCaptureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        SetGfxDevice(&captureDevice);
        SetRealGfxDevice(&captureDevice);
        if (GetFileSystem() == nullptr)
        {
            CreateFileSystem();
            createdFileSystem = true;
        }
        std::string pattern = TestRunFolder() + "/reder-capture-XXXXXX";
        documents = mkdtemp(pattern.data());
        SetHostDocumentsPath(documents.c_str());
        FixedScreen::s_Width = 3;
        FixedScreen::s_Height = 2;
        SetScreenManagerFactory([]() -> ScreenManager* { return new FixedScreen(); });
        CreateScreenManager();
        InitializeScreenCaptureModule();
        capture = GetCaptureScreenshotInterface();
    }
    void TearDown() override
    {
        CleanupScreenCaptureModule();
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
        SetHostDocumentsPath("");
        GetTextureRenderServices() = TextureRenderServices();
        s_Cameras.clear();
        s_BiasDuringRender.clear();
        std::system(("rm -rf '" + documents + "'").c_str());
        if (createdFileSystem)
            DestroyFileSystem();
        TextureTest::TearDown();
    }

    // Captures now and waits for the file.
    void CaptureAndWrite()
    {
        ASSERT_NE(capture, nullptr);
        capture->CaptureNow();
        WaitForScreenshotWriter();
    }
    std::vector<uint8_t> Written(const char* name) const { return ReadFileBytes(documents + "/" + name); }

    CaptureTestDevice captureDevice;
    ICaptureScreenshot* capture = nullptr;
    std::string documents;
    bool createdFileSystem = false;
};

TEST_F(ScreenCaptureTest, RequestsHoldSuperSizeAndTheLastOneWins)
{
    EXPECT_FALSE(capture->IsCapturePending());
    RequestScreenshot("a.png", 40, 1);
    EXPECT_EQ(GetPendingScreenshotSuperSize(), 16);
    RequestScreenshot("/b.png", -3, 1);
    EXPECT_EQ(GetPendingScreenshotSuperSize(), 0);
    EXPECT_EQ(GetPendingScreenshotPath(), (documents + "/b.png").c_str());
    EXPECT_TRUE(PlayerScreenCapturePending());
    PlayerScreenCaptureFromFramebuffer();
    WaitForScreenshotWriter();
    EXPECT_FALSE(capture->IsCapturePending());
    EXPECT_TRUE(Written("a.png").empty());

    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = DecodePngRGB(Written("b.png"), width, height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    ASSERT_EQ(pixels.size(), 18u);
    // The file's first row is the screen's top row (y = 1).
    EXPECT_EQ(pixels[1], 10);
    EXPECT_EQ(pixels[3], 10);
}

TEST_F(ScreenCaptureTest, AJpegNameStillGetsPngBytes)
{
    RequestScreenshot("shot.jpg", 1, 1);
    CaptureAndWrite();
    const std::vector<uint8_t> bytes = Written("shot.jpg");
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 0x89);
    EXPECT_EQ(bytes[1], 'P');
}

TEST_F(ScreenCaptureTest, SuperSizeInterleavesShiftedTilesAndPutsEverythingBack)
{
    InstallTestServices();
    TestCamera perspective;
    perspective.implicitMatrix.Get(0, 0) = 2;
    perspective.state.projection = perspective.implicitMatrix;
    perspective.state.viewport[2] = 0.5f;
    TestCamera custom;
    custom.orthographic = true;
    custom.state.implicitProjection = false;
    custom.state.projection.Get(0, 3) = 0.25f;
    s_Cameras[11] = perspective;
    s_Cameras[12] = custom;
    Texture2D* mipped = NewObject<Texture2D>();
    mipped->InitStorage(8, 8, kTexFormatRGBA32, kTexCreateMips, 1, -1);
    mipped->GetSettings().m_MipBias = 0.5f;
    s_MippedTexture = mipped->GetInstanceID();

    RequestScreenshot("big.png", 2, 1);
    CaptureAndWrite();
    EXPECT_EQ(captureDevice.reads, 4);

    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = DecodePngRGB(Written("big.png"), width, height);
    ASSERT_EQ(width, 6);
    ASSERT_EQ(height, 4);
    // Result (2x, 2y) from tile (0, 0), (2x + 1, 2y) from tile (1, 0): x = 1, y = 0 is the
    // file's last row.
    const uint8_t* lastRow = pixels.data() + 3 * 6 * 3;
    EXPECT_EQ(lastRow[2 * 3 + 0], 10);
    EXPECT_EQ(lastRow[2 * 3 + 2], 0);
    EXPECT_EQ(lastRow[3 * 3 + 0], 10);
    EXPECT_EQ(lastRow[3 * 3 + 2], 50);
    // Row 2y + 1 comes from tile row 1 (reads 2 and 3).
    EXPECT_EQ(pixels[2 * 6 * 3 + 2], 100);

    // Tile (0, 0): half a pixel back on both axes; tile (1, 0): none across, half down.
    const std::vector<Matrix4x4f>& shifted = s_Cameras[11].rendered;
    ASSERT_EQ(shifted.size(), 4u);
    EXPECT_FLOAT_EQ(shifted[0].Get(0, 2), -0.5f / 2.0f);
    EXPECT_FLOAT_EQ(shifted[0].Get(1, 2), -0.5f / 1.0f);
    EXPECT_FLOAT_EQ(shifted[1].Get(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(shifted[1].Get(1, 2), -0.5f);
    EXPECT_FLOAT_EQ(s_Cameras[12].rendered[0].Get(0, 3), 0.25f + 0.25f);

    // Mip bias one below -log2(2) while rendering, and every borrowed state back afterwards.
    ASSERT_EQ(s_BiasDuringRender.size(), 4u);
    EXPECT_FLOAT_EQ(s_BiasDuringRender[0], 0.5f - 2.0f);
    EXPECT_FLOAT_EQ(mipped->GetSettings().m_MipBias, 0.5f);
    EXPECT_TRUE(s_Cameras[11].state.implicitProjection);
    EXPECT_EQ(s_Cameras[11].state.projection.Get(0, 2), 0.0f);
    EXPECT_EQ(s_Cameras[11].state.viewport[2], 0.5f);
    EXPECT_FALSE(s_Cameras[12].state.implicitProjection);
    EXPECT_EQ(s_Cameras[12].state.projection.Get(0, 3), 0.25f);
}

TEST_F(ScreenCaptureTest, FailuresAreLoggedAndWriteNothing)
{
    captureDevice.refuse = true;
    RequestScreenshot("refused.png", 0, 1);
    CaptureAndWrite();
    EXPECT_TRUE(log.HasMessage("Failed to capture screen shot"));
    EXPECT_FALSE(capture->IsCapturePending());
    captureDevice.refuse = false;

    // An image above the size cap is a capture failure too, computed without wrapping.
    FixedScreen::s_Width = 8192;
    FixedScreen::s_Height = 8192;
    log.Clear();
    RequestScreenshot("huge.png", 16, 1);
    CaptureAndWrite();
    EXPECT_TRUE(log.HasMessage("Failed to capture screen shot"));
    EXPECT_EQ(captureDevice.reads, 0);
    FixedScreen::s_Width = 3;
    FixedScreen::s_Height = 2;

    // Names that climb out of the Documents folder are refused.
    for (const char* name : {"../escaped.png", "a/../../escaped.png", "./.."})
    {
        log.Clear();
        RequestScreenshot(name, 0, 1);
        const std::string path = GetPendingScreenshotPath().c_str();
        CaptureAndWrite();
        EXPECT_TRUE(log.HasMessage("Failed to store screen shot (" + path + ")")) << name;
    }
    EXPECT_TRUE(ReadFileBytes(documents + "/../escaped.png").empty());

    log.Clear();
    RequestScreenshot("missing/folder/shot.png", 0, 1);
    CaptureAndWrite();
    EXPECT_TRUE(log.HasMessage("Failed to store screen shot (" + documents + "/missing/folder/shot.png)"));
}

// On Metal the player loop's step captures at the end of a normal frame; other devices leave it to
// the present.
TEST_F(ScreenCaptureTest, ThePlayerLoopStepCapturesOnMetalOnly)
{
    PlayerLoopStepTable::NativeStepFunction step = nullptr;
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string(GetPlayerLoopStepName(i)) == "PostLateUpdate/UpdateCaptureScreenshot")
            step = GetPlayerLoopStepTable().nativeSteps[i];
    ASSERT_NE(step, nullptr);
    SetIsNormalFrameUpdate(true);
    RequestScreenshot("step.png", 0, 1);
    captureDevice.SetRendererCode(GfxDeviceRenderer(11));
    step();
    EXPECT_TRUE(capture->IsCapturePending());
    captureDevice.SetRendererCode(GfxDeviceRenderer(16));
    step();
    WaitForScreenshotWriter();
    EXPECT_FALSE(capture->IsCapturePending());
    EXPECT_FALSE(Written("step.png").empty());
}
