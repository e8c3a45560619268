#include <unistd.h>
#include <cstdio>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/image/ImageReference.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/tests/TextureFixture.h"
#include "tests/support/TestRunFolder.h"

namespace
{
class KindsTestDevice : public TextureTestDevice
{
public:
    void UploadTextureCube(TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t flags) override
    {
        cubeUploads.push_back({id, faceSize, size, format, flags, data[0]});
        TextureTestDevice::UploadTextureCube(id, data, faceSize, size, format, mipCount, flags);
    }
    void UploadTexture3D(TextureID id, const uint8_t* data, int size, int width, int height, int depth, int format, int mipCount, uint32_t flags) override
    {
        volumeFormats.push_back(format);
        volumeBytes.push_back(data != nullptr ? std::vector<uint8_t>(data, data + width * height * depth * 4) : std::vector<uint8_t>());
        TextureTestDevice::UploadTexture3D(id, data, size, width, height, depth, format, mipCount, flags);
    }
    struct CubeUpload
    {
        TextureID id;
        int faceSize, edge, format;
        uint32_t flags;
        uint8_t firstByte;
    };
    std::vector<CubeUpload> cubeUploads;
    std::vector<int> volumeFormats;
    std::vector<std::vector<uint8_t>> volumeBytes;   // level 0 of RGBA32 volumes
};

// Unpacks any data as six DXT1 faces of 8 x 8, one level, every byte 7.
class SixFaceCrunchDecoder : public CrunchDecoder
{
public:
    void* Open(const void*, uint32_t) override { return this; }
    bool GetTextureInfo(void*, CrunchTextureInfo& info) override
    {
        info.width = info.height = 8;
        info.levels = 1;
        info.faces = 6;
        info.userData[0] = 1;
        info.format = 0;
        return true;
    }
    bool UnpackLevel(void*, void** faces, uint32_t, uint32_t, uint32_t) override
    {
        for (int f = 0; f < 6; ++f)
            std::memset(faces[f], 7, 32);
        return true;
    }
    bool Close(void*) override { return true; }
};

int32_t LinearColorSpace()
{
    return 1;
}

class TextureKindsTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        SetGfxDevice(&kindsDevice);
        SetRealGfxDevice(&kindsDevice);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTexture = true;
        caps.shaderCaps |= 0x400 | 0x2000;   // 2D and cube arrays
        caps.maxTextureArraySlices = 60;
    }
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        TextureTest::TearDown();
    }

    template<class T>
    T* Make()
    {
        T* texture = NewObject<T>(kMemTexture);
        texture->ResetToDefaults();
        return texture;
    }

    KindsTestDevice kindsDevice;
};

TEST_F(TextureKindsTest, CreationChecksRunInOrderAndLogTheirLimits)
{
    struct Case
    {
        int width, height, depth, format;
        const char* message;
    };
    const Case cases[] = {
        {4096, 4096, 64, kTexFormatRGBA32, "Texture3D has out of range width / height / depth (4096x4096x64, max allowed 2048)"},
        {2048, 2048, 2048, kTexFormatRGBA32, "Texture3D (2048x2048x2048) is too large, currently up to 2GB is allowed"},
        {4096, 4096, 4096, kTexFormatDXT5, "Texture3D does not support compressed formats (format 12)"},
        {4, 4, 4, 35, "Invalid texture format (35) for Texture3D"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        Texture3D* volume = Make<Texture3D>();
        EXPECT_FALSE(volume->Create(c.width, c.height, c.depth, c.format, false));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(volume->GetImageData(), nullptr);
    }

    log.Clear();
    CubemapArray* cubes = Make<CubemapArray>();
    EXPECT_FALSE(cubes->Create(8, 8, 0, kTexFormatRGBA32, false));
    EXPECT_FALSE(cubes->Create(8, 8, 11, kTexFormatRGBA32, false));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"TextureCubeArray has out of range cubemap count (got 0 max supported 10)",
                                                        "TextureCubeArray has out of range cubemap count (got 11 max supported 10)"}));
    GetGraphicsCaps().shaderCaps &= ~0x400u;
    EXPECT_FALSE(Make<Texture2DArray>()->Create(8, 8, 2, kTexFormatRGBA32, false));
    EXPECT_TRUE(log.HasMessage("Texture2DArray is not supported on this platform/GPU"));
}

TEST_F(TextureKindsTest, NewVolumesReadCDAndNewArraysFF)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->Create(4, 4, 4, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->GetMipLevelCount(), 3);
    EXPECT_EQ(volume->GetImageDataSize(), uint64_t(4 * (64 + 8 + 1)));
    EXPECT_EQ(volume->GetImageData()[0], 0xCD);
    EXPECT_EQ(volume->GetImageData()[volume->GetImageDataSize() - 1], 0xCD);

    Texture2DArray* slices = Make<Texture2DArray>();
    ASSERT_TRUE(slices->Create(4, 2, 3, kTexFormatAlpha8, true));
    EXPECT_EQ(slices->GetElementSize(), uint64_t(8 + 2 + 1));
    EXPECT_EQ(slices->GetImageData()[slices->GetImageDataSize() - 1], 0xFF);

    CubemapArray* cubes = Make<CubemapArray>();
    ASSERT_TRUE(cubes->Create(2, 2, 2, kTexFormatAlpha8, false));
    EXPECT_EQ(cubes->GetImageCount(), 12);
    EXPECT_EQ(cubes->GetImageDataSize(), 48u);
    EXPECT_EQ(cubes->GetImageData()[0], 0xFF);
}

TEST_F(TextureKindsTest, AVolumeLevelReadsAsStackedRows)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->Create(2, 2, 2, kTexFormatAlpha8, true));
    volume->GetImageData()[8] = 255;   // the single texel of level 1
    ColorRGBAf level1[1];
    ASSERT_TRUE(volume->GetPixels(level1, 1));
    EXPECT_FLOAT_EQ(level1[0].a, 1.0f);
    ColorRGBAf level0[8];
    ASSERT_TRUE(volume->GetPixels(level0, 0));
    EXPECT_FLOAT_EQ(level0[7].a, float(0xCD) / 255.0f);
    EXPECT_FALSE(volume->GetPixels(level0, 2));
    EXPECT_TRUE(log.HasMessage("Invalid mip level"));
}

TEST_F(TextureKindsTest, VolumesUploadTheirLinearFormatEvenInLinearSpace)
{
    SetActiveColorSpaceQuery(&LinearColorSpace);
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->Create(2, 2, 2, kTexFormatRGBA32, false));
    volume->SetColorSpace(1);
    volume->Apply(false);
    ASSERT_EQ(kindsDevice.volumeFormats.size(), 1u);
    EXPECT_EQ(kindsDevice.volumeFormats[0], int(GetGraphicsFormat(kTexFormatRGBA32, false)));
    EXPECT_TRUE(volume->IsUploaded());
}

TEST_F(TextureKindsTest, ACubemapUploadsItsSixFacesOnce)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitStorage(8, 8, kTexFormatRGBA32, kTexCreateMips, 6, -1));
    cube->Apply(true, false);
    ASSERT_EQ(kindsDevice.cubeUploads.size(), 1u);
    const uint64_t imageSize = cube->GetPixelData()->GetImageSize();
    EXPECT_EQ(imageSize, uint64_t(4 * (64 + 16 + 4 + 1)));
    EXPECT_EQ(uint64_t(kindsDevice.cubeUploads[0].faceSize) * 6, cube->GetPixelData()->GetTotalSize());
    EXPECT_EQ(kindsDevice.cubeUploads[0].edge, 8);
    EXPECT_EQ(cube->GetSettings().m_WrapU, 1);

    log.Clear();
    EXPECT_FALSE(Make<Cubemap>()->InitStorage(8, 4, kTexFormatRGBA32, 0, 6, 1));
    EXPECT_TRUE(log.HasMessage("Cubemap faces must be square"));
}

TEST_F(TextureKindsTest, ACrunchedCubemapUploadsItsUnpackedFaces)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitStorage(8, 8, kTexFormatDXT1, kTexCreateCrunched, 6, 1));
    SixFaceCrunchDecoder decoder;
    SetCrunchDecoder(&decoder);
    cube->UploadImages();
    SetCrunchDecoder(nullptr);
    ASSERT_EQ(kindsDevice.cubeUploads.size(), 1u);
    EXPECT_EQ(kindsDevice.cubeUploads[0].faceSize, 32);
    EXPECT_EQ(kindsDevice.cubeUploads[0].format, int(GetGraphicsFormat(kTexFormatDXT1, false)));
    EXPECT_EQ(kindsDevice.cubeUploads[0].flags, 4u);
    EXPECT_EQ(kindsDevice.cubeUploads[0].firstByte, 7);
    EXPECT_TRUE(cube->IsUploaded());

    // The platform decoder has no Crunch kit: nothing is uploaded and the texture says why.
    Cubemap* refused = Make<Cubemap>();
    ASSERT_TRUE(refused->InitStorage(8, 8, kTexFormatDXT1, kTexCreateCrunched, 6, 1));
    refused->UploadImages();
    EXPECT_TRUE(log.HasMessage("Decrunching failed."));
    EXPECT_EQ(kindsDevice.cubeUploads.size(), 1u);
}

TEST_F(TextureKindsTest, ACubemapWhoseFacesDoNotAddUpUploadsNothing)
{
    Cubemap* empty = Make<Cubemap>();
    empty->UploadImages();
    EXPECT_TRUE(log.HasMessage("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6"));
    EXPECT_TRUE(kindsDevice.cubeUploads.empty());
}

TEST_F(TextureKindsTest, ACubemapReadWithoutItsBytesRebuildsAndUploadsNothing)
{
    Cubemap* source = Make<Cubemap>();
    ASSERT_TRUE(source->InitStorage(4, 4, kTexFormatRGBA32, kTexCreateMips, 6, -1));
    StreamingInfo streamed;
    streamed.path = "cube.resS";
    streamed.size = uint32_t(source->GetPixelData()->GetTotalSize());
    source->SetStreamData(streamed);
    source->SetPixelData(nullptr);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*source, bytes, 0));

    Cubemap* copy = Make<Cubemap>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    copy->Apply(true, false);
    EXPECT_TRUE(kindsDevice.cubeUploads.empty());
}

TEST_F(TextureKindsTest, ScriptCreationTakesTheColourSpaceOfTheGraphicsFormatAndDropsFailures)
{
    constexpr uint32_t kRGBA8SRGB = 4;
    constexpr uint32_t kRGBA8UNorm = 8;
    Texture3D* volume = Texture3DScripting::Create(2, 2, 2, kRGBA8SRGB, false);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetColorSpace(), 1);
    EXPECT_TRUE(volume->IsUploaded());
    Cubemap* cube = CubemapScripting::Create(4, kRGBA8UNorm, 0, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetColorSpace(), 0);
    EXPECT_EQ(kindsDevice.cubeUploads.size(), 1u);

    dynamic_array<Object*> before(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), before, false);
    EXPECT_EQ(Texture2DArrayScripting::Create(4, 4, 0, kRGBA8UNorm, false), nullptr);
    EXPECT_NE(CubemapArrayScripting::Create(3, 1, kRGBA8UNorm, false), nullptr);
    dynamic_array<Object*> after(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture>(), after, false);
    EXPECT_EQ(after.size(), before.size() + 1);
}

TEST_F(TextureKindsTest, StoredFormsRoundTripAndRefuseSizesThatDisagreeWithTheirData)
{
    Texture2DArray* source = Make<Texture2DArray>();
    ASSERT_TRUE(source->Create(4, 4, 2, kTexFormatRGBA32, false));
    source->GetImageData()[5] = 42;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*source, bytes, 0));

    Texture2DArray* copy = Make<Texture2DArray>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    EXPECT_EQ(copy->GetImageDataSize(), 128u);
    EXPECT_EQ(copy->GetElementSize(), 64u);
    EXPECT_EQ(copy->GetImageData()[5], 42);

    // "m_Depth" claims three slices while the data holds two.
    const int32_t depth = 3;
    std::memcpy(bytes.data() + 20, &depth, 4);
    Texture2DArray* bad = Make<Texture2DArray>();
    EXPECT_FALSE(ReadObjectFromBytes(*bad, bytes, 0));
    EXPECT_EQ(bad->GetImageData(), nullptr);
    EXPECT_TRUE(log.HasMessage("Texture2DArray '' has invalid stored data: m_DataSize 128 and image data 128 bytes where its sizes make 192"));
}

// A quality level with another mip skip releases and restores every reloadable texture: an
// unreadable volume kept no pixels, so it must come back from its file, not as an empty texture.
TEST_F(TextureKindsTest, UnreadableVolumesComeBackFromTheirFileWhenTheMipSkipChanges)
{
    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();
    Texture3D* stored = Make<Texture3D>();
    ASSERT_TRUE(stored->Create(2, 2, 2, kTexFormatRGBA32, true));
    for (int i = 0; i < 2 * 2 * 2 * 4; ++i)
        stored->GetImageData()[i] = uint8_t(i);
    const std::vector<uint8_t> pixels(stored->GetImageData(), stored->GetImageData() + 32);
    stored->SetIsReadable(false);
    SerializedFileBuilder builder;
    builder.AddObject(*stored, 1);
    DestroyObject(stored);
    const dynamic_array<uint8_t> bytes = builder.Build();
    const std::string path = TestRunFolder() + "/reder-volumereload-" + std::to_string(getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    Texture3D* volume = dynamic_cast<Texture3D*>(ResolveInstanceID(GetPersistentManager()->PathAndLocalIDToInstanceID(path.c_str(), 1)));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetImageData(), nullptr);
    ASSERT_EQ(kindsDevice.volumeBytes.size(), 1u);
    EXPECT_TRUE(volume->CanReload());
    volume->SetFilterMode(0);

    SetGlobalMipSkip(1, true);
    ASSERT_EQ(kindsDevice.volumeBytes.size(), 2u);
    EXPECT_EQ(kindsDevice.volumeBytes[1], pixels);
    EXPECT_TRUE(volume->IsUploaded());
    EXPECT_EQ(volume->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(volume->GetImageData(), nullptr);

    // One made by a script has no file: it cannot be reloaded, so it is left alone.
    Texture3D* scripted = Make<Texture3D>();
    ASSERT_TRUE(scripted->Create(2, 2, 2, kTexFormatRGBA32, true));
    scripted->SetIsReadable(false);
    scripted->Apply(false);
    EXPECT_FALSE(scripted->CanReload());

    SetGlobalMipSkip(0, false);
    DestroyObject(scripted);
    DestroyObject(volume);
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    DestroyFileSystem();
    std::remove(path.c_str());
}

// What each kind asks the streamed read for: its images' chains, the face or slice size, and
// whether it has mips; a cubemap also clamps its faces.
TEST_F(TextureKindsTest, UploadCommandsCarryEachKindsSizesAndMipFlag)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->Create(8, 4, 2, kTexFormatRGBA32, true));
    Texture2DArray* slices = Make<Texture2DArray>();
    ASSERT_TRUE(slices->Create(8, 8, 3, kTexFormatRGBA32, false));
    CubemapArray* cubes = Make<CubemapArray>();
    ASSERT_TRUE(cubes->Create(4, 4, 2, kTexFormatRGBA32, true));
    struct Case
    {
        LayeredTexture* texture;
        uint32_t size;
        uint64_t elementSize;
        bool mips;
    };
    const Case cases[] = {
        {volume, 4 * (8 * 4 * 2 + 4 * 2 * 1 + 2 * 1 * 1 + 1), 0, true},
        {slices, 3 * 4 * 64, 4 * 64, false},
        {cubes, 12 * 4 * (16 + 4 + 1), 4 * (16 + 4 + 1), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.texture->GetDimension());
        StreamingInfo info;
        info.size = 7;   // what the file says counts only for crunched data
        info.path = "mem:/tex/layers.resS";
        c.texture->SetStreamData(info);
        AsyncTextureLoadRequest request;
        request.flags = kTextureLoadConvert | kTextureLoadPaddedCopy;
        c.texture->FillUploadCommand(request);
        EXPECT_EQ(request.size, c.size);
        EXPECT_EQ(request.elementSize, c.elementSize);
        EXPECT_EQ(request.flags, c.mips ? kTextureLoadHasMipLevels : 0);
    }

    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitStorage(8, 8, kTexFormatRGBA32, kTexCreateMips, 6, -1));
    cube->GetSettings().m_WrapU = cube->GetSettings().m_WrapV = cube->GetSettings().m_WrapW = 0;
    AsyncTextureLoadRequest request;
    cube->FillUploadCommand(request);
    EXPECT_EQ(request.elementSize, uint64_t(4 * (64 + 16 + 4 + 1)));
    EXPECT_EQ(request.size, 6 * 4 * (64 + 16 + 4 + 1));
    EXPECT_EQ(request.settingsWord >> 25, (1u << 0) | (1u << 2) | (1u << 4));
    EXPECT_EQ(request.flags, kTextureLoadHasMipLevels);
    EXPECT_EQ(cube->GetSettings().m_WrapV, 1);
    EXPECT_TRUE(cube->IsUploaded());
}

TEST_F(TextureKindsTest, LayeredKindsCopyTheirFirstImageAndReleaseTheirDeviceTextureOnce)
{
    Texture2DArray* slices = Make<Texture2DArray>();
    ASSERT_TRUE(slices->Create(2, 2, 2, kTexFormatRGBA32, false));
    std::memset(slices->GetImageData(), 7, 16);
    std::memset(slices->GetImageData() + 16, 9, 16);
    uint8_t pixels[16] = {};
    ImageReference destination(2, 2, 8, kTexFormatRGBA32, pixels);
    EXPECT_TRUE(slices->CopyToImage(destination, CopyMode::Copy));
    EXPECT_EQ(pixels[0], 7);
    EXPECT_EQ(pixels[15], 7);

    // Without pixels, nothing is copied; destroying the object drops its device texture once.
    slices->SetIsReadable(false);
    slices->Apply(false);
    ASSERT_TRUE(slices->IsUploaded());
    EXPECT_FALSE(slices->CopyToImage(destination, CopyMode::Copy));
    kindsDevice.ClearTrace();
    DestroyObject(slices);
    EXPECT_EQ(kindsDevice.TraceOf({"DeleteTexture"}).size(), 1u);
}

// Volumes and arrays take the shared filter check: point filtering where the sampled format
// cannot be filtered, the settings left alone where no format in its chain can be sampled.
TEST_F(TextureKindsTest, VolumesAndArraysArePointFilteredOnlyWhereTheirFormatSamplesUnfiltered)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->Create(4, 4, 4, kTexFormatRGBA32, false));
    Texture2DArray* slices = Make<Texture2DArray>();
    ASSERT_TRUE(slices->Create(4, 4, 2, kTexFormatRGBA32, false));
    uint32_t& caps = GetGraphicsCaps().formatCaps[GetGraphicsFormat(kTexFormatRGBA32, false)];
    for (const auto& [formatCaps, filter] : {std::pair<uint32_t, int>{1u, 0}, {0u, 1}})
        for (Texture* texture : {static_cast<Texture*>(volume), static_cast<Texture*>(slices)})
        {
            caps = formatCaps;
            texture->GetSettings().m_FilterMode = 1;
            texture->ApplySamplerSettings();
            EXPECT_EQ(texture->GetSettings().m_FilterMode, filter) << formatCaps << " dimension " << texture->GetDimension();
        }
}

} // namespace
