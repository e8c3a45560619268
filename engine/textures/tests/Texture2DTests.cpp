#include <unistd.h>
#include <cstdio>
#include <cstring>
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/tests/StoredFormSupport.h"
#include "engine/textures/tests/TextureFixture.h"
#include "fuzz/FuzzRegression.h"
#include "tests/support/TestRunFolder.h"

using Texture2DTest = TextureTest;

namespace
{
Texture2D* MakeTexture(int width, int height, int32_t format, uint32_t flags, int mipCount = -1)
{
    Texture2D* texture = NewObject<Texture2D>();
    EXPECT_TRUE(texture->InitStorage(width, height, format, flags, 1, mipCount));
    return texture;
}

// The version-1 sampler record: one wrap mode for all axes.
struct OldSamplerSettings
{
    int32_t filter = 1, aniso = 1;
    float bias = 0;
    int32_t wrapMode = 1;
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(filter, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(bias, "m_MipBias");
        transfer.Transfer(wrapMode, "m_WrapMode");
    }
};
} // namespace

// The pixels are always read in place; readability only adds its own bit.
TEST_F(Texture2DTest, UploadsReadThePixelsInPlaceWhetherOrNotTheyStayReadable)
{
    for (const bool readable : {true, false})
    {
        device.uploads.clear();
        Texture2D* texture = MakeTexture(8, 8, kTexFormatRGBA32, 0);
        texture->SetIsReadable(readable);
        texture->UploadImages();
        ASSERT_EQ(device.uploads.size(), 1u);
        EXPECT_EQ(device.uploads[0].flags, readable ? 3u : 1u) << readable;
    }
}

TEST_F(Texture2DTest, LimitedNPOTWithMipsUploadsAScaledMainAndAPaddedCopy)
{
    GetGraphicsCaps().npot = 1;
    Texture2D* texture = MakeTexture(100, 60, kTexFormatRGBA32, kTexCreateMips);
    EXPECT_EQ(texture->GetDeviceWidth(), 128);
    EXPECT_EQ(texture->GetDeviceHeight(), 64);
    texture->UploadImages();
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].id, texture->GetTextureID());
    EXPECT_EQ(device.uploads[0].width, 128);
    EXPECT_EQ(device.uploads[0].height, 64);
    EXPECT_EQ(device.uploads[1].id, texture->GetSecondTextureID());
    EXPECT_EQ(device.uploads[1].width, 128);
    EXPECT_EQ(device.uploads[1].flags, 1u);
    EXPECT_EQ(texture->GetPaddedTextureID(), texture->GetSecondTextureID());
    EXPECT_EQ(LookupTextureByID(texture->GetSecondTextureID()), texture);

    // The padded copy keeps the data unscaled: its last column repeats the data's 100th.
    const std::vector<uint8_t>& padded = device.uploads[1].bytes;
    EXPECT_EQ(padded[99 * 4], 205);
    EXPECT_EQ(padded[127 * 4], padded[99 * 4]);
    float x, y;
    texture->GetNpotTexelSize(x, y);
    EXPECT_FLOAT_EQ(x, 1.0f / 100.0f);

    device.uploads.clear();
    Texture2D* plain = MakeTexture(100, 60, kTexFormatRGBA32, 0);
    plain->UploadImages();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 100);
    EXPECT_EQ(device.uploads[0].height, 60);
}

// The OpenGL ES renderers without a max level take a mipmapped texture only with its whole
// chain: the levels given are kept and the missing ones filtered down from the last of them.
TEST_F(Texture2DTest, RenderersWithoutPartialChainsGetTheWholeChain)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        bool partialChains;
        uint32_t flags;
        int mipsGiven, mipsSent;
    };
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, false, kTexCreateMips, 2, 4},
        {kGfxRendererOpenGLES20, false, kTexCreateMips, 4, 4},
        {kGfxRendererOpenGLCore, false, 0, 1, 1},
        {kGfxRendererOpenGLES3x, true, kTexCreateMips, 2, 2},
        {kGfxRendererMetal, false, kTexCreateMips, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.renderer));
        device.uploads.clear();
        device.SetRendererCode(c.renderer);
        GetGraphicsCaps().hasMipMaxLevel = c.partialChains;
        Texture2D* texture = MakeTexture(8, 8, kTexFormatRGBA32, c.flags, c.mipsGiven);
        uint8_t* pixels = texture->GetPixelData()->GetData();
        std::memset(pixels, 10, 8 * 8 * 4);
        std::memset(pixels + 8 * 8 * 4, 90, texture->GetPixelData()->GetImageSize() - 8 * 8 * 4);
        texture->UploadImages();
        ASSERT_EQ(device.uploads.size(), 1u);
        const TextureTestDevice::Upload& upload = device.uploads[0];
        EXPECT_EQ(upload.mipCount, c.mipsSent);
        ASSERT_EQ(upload.size, int(MipChainByteSize(8, 8, kTexFormatRGBA32, c.mipsSent)));
        EXPECT_EQ(upload.bytes[0], 10);
        for (int level = 1; level < c.mipsSent; ++level)
            EXPECT_EQ(upload.bytes[size_t(MipChainByteSize(8, 8, kTexFormatRGBA32, level))], 90) << level;
    }
    device.SetRendererCode(kGfxRendererNull);
}

// The padded copy of a scaled texture is a second texture of the device size: it needs the whole
// chain as much as the main one, or the device refuses its bytes as too few for the count.
TEST_F(Texture2DTest, ThePaddedCopyGetsTheWholeChainTooWhereTheDeviceNeedsIt)
{
    device.SetRendererCode(kGfxRendererOpenGLES20);
    GetGraphicsCaps().hasMipMaxLevel = false;
    GetGraphicsCaps().npot = 1;
    // A loaded texture keeps its data's own chain: 7 levels of 100x60 under a device chain of 8.
    Texture2D* texture = MakeTexture(100, 60, kTexFormatRGBA32, kTexCreateMips, 7);
    ASSERT_EQ(texture->GetMipLevelCount(), 7);
    texture->UploadImages();
    ASSERT_EQ(device.uploads.size(), 2u);
    for (const TextureTestDevice::Upload& upload : device.uploads)
    {
        EXPECT_EQ(upload.mipCount, 8);
        ASSERT_EQ(upload.size, int(MipChainByteSize(128, 64, kTexFormatRGBA32, 8)));
    }
    // The filled-in last level of the padded copy comes from the data, not from zeroes.
    EXPECT_EQ(device.uploads[1].bytes[size_t(MipChainByteSize(128, 64, kTexFormatRGBA32, 7))], 205);
    device.SetRendererCode(kGfxRendererNull);
}

TEST_F(Texture2DTest, CreationChecksSizesFormatsAndMipCounts)
{
    Texture2D* texture = NewObject<Texture2D>();
    EXPECT_FALSE(texture->InitStorage(16385, 1, kTexFormatRGBA32, 0, 1, -1));
    EXPECT_TRUE(log.HasMessage("Texture has out of range width / height"));
    EXPECT_FALSE(texture->InitStorage(-1, 4, kTexFormatRGBA32, 0, 1, -1));
    EXPECT_FALSE(texture->InitStorage(4, 4, 35, 0, 1, -1));
    EXPECT_TRUE(log.HasMessage("Invalid texture format (35) for Texture2D"));
    EXPECT_TRUE(texture->InitStorage(16384, 16384, kTexFormatAlpha8, kTexCreateDontFill, 1, 1));
    EXPECT_TRUE(texture->InitStorage(16, 16, kTexFormatRGBA32, kTexCreateMips, 1, 20));
    EXPECT_EQ(texture->GetMipLevelCount(), 1);
    EXPECT_TRUE(texture->InitStorage(6, 6, kTexFormatDXT1, 0, 1, -1));
    EXPECT_EQ(texture->GetDeviceWidth(), 8);
    EXPECT_EQ(texture->GetDeviceHeight(), 8);
}

TEST_F(Texture2DTest, GlobalMipSkipKeepsLevelsOfEightPixelsAndMore)
{
    SetGlobalMipSkip(2, false);
    MakeTexture(256, 256, kTexFormatRGBA32, kTexCreateMips)->UploadImages();
    MakeTexture(16, 16, kTexFormatRGBA32, kTexCreateMips)->UploadImages();
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].width, 64);
    EXPECT_EQ(device.uploads[0].mipCount, 7);
    EXPECT_EQ(device.uploads[1].width, 8);
    EXPECT_EQ(device.uploads[1].mipCount, 4);
}

TEST_F(Texture2DTest, ATooLargeSingleLevelBecomesOneGreyTexel)
{
    GetGraphicsCaps().maxTextureSize = 1024;
    MakeTexture(2048, 2048, kTexFormatRGBA32, kTexCreateDontFill, 1)->UploadImages();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1);
    EXPECT_EQ(device.uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
}

TEST_F(Texture2DTest, CrunchedDataThatCannotBeUnpackedIsNotUploaded)
{
    // 6 x 6 is no whole number of blocks: crunched bytes must still not be scaled or padded as blocks.
    GetGraphicsCaps().npot = 1;
    Texture2D* texture = MakeTexture(6, 6, kTexFormatDXT1, kTexCreateCrunched);
    EXPECT_EQ(texture->GetStoredFormat(), kTexFormatDXT1Crunched);
    texture->UploadImages();
    EXPECT_TRUE(log.HasMessage("Failed to decompress Crunch texture data (size 6x6 format 28 mips 1)"));
    EXPECT_TRUE(device.uploads.empty());
}

// Crunched bytes are no blocks: sampling them refuses as the pixel reads do, whatever the format
// and however few bytes were stored (the saved input holds a crunched ETC image of a few bytes).
TEST_F(Texture2DTest, SamplingACrunchedTextureRefusesWithTheCrunchMessage)
{
    const std::string message = "Texture '' is crunch compressed, crunch compressed textures can not be accessed from scripts. You can disable "
                                "crunch compression in the Texture Import Settings.";
    for (int32_t format : {kTexFormatETC_RGB4, kTexFormatETC2_RGBA8, kTexFormatDXT1})
    {
        Texture2D* texture = MakeTexture(8, 8, format, kTexCreateCrunched);
        log.Clear();
        const ColorRGBAf color = texture->GetPixelBilinear(0, 0.5f, 0.5f);
        EXPECT_EQ(color.r + color.g + color.b + color.a, 4.0f) << format;
        EXPECT_TRUE(log.HasMessage(message)) << format;
        DestroyObject(texture);
    }

    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_texture2d-2");
    ASSERT_FALSE(input.empty());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(input.data(), input.data() + input.size());
    Texture2D* loaded = NewObject<Texture2D>();
    ASSERT_TRUE(ReadObjectFromBytes(*loaded, bytes, 0));
    ASSERT_TRUE(IsCrunchedTextureFormat(loaded->GetStoredFormat()));
    loaded->SetStreamData(StreamingInfo());
    loaded->AwakeAfterLoad(kAwakeAfterLoad);
    log.Clear();
    const ColorRGBAf color = loaded->GetPixelBilinear(0, 0.5f, 0.5f);
    EXPECT_EQ(color.r + color.g + color.b + color.a, 4.0f);
    EXPECT_TRUE(log.HasMessage(message));
}

TEST_F(Texture2DTest, UnreadableTexturesDropTheirPixelsAfterUpload)
{
    Texture2D* texture = MakeTexture(8, 8, kTexFormatRGBA32, 0);
    texture->Apply(false, true);
    EXPECT_EQ(texture->GetPixelData(), nullptr);
    ImageReference image;
    EXPECT_FALSE(texture->GetImageReference(image, 0, 0));
    EXPECT_FALSE(texture->CanReload());
    texture->UploadImages();
    EXPECT_TRUE(log.HasMessage("No texture data available to upload"));
}

TEST_F(Texture2DTest, StoredFormRoundTripsAndNormalisesColourSpace)
{
    Texture2D* source = MakeTexture(4, 4, kTexFormatRGBA32, kTexCreateMips);
    ImageReference level;
    ASSERT_TRUE(source->GetImageReference(level, 0, 0));
    level.GetImageData()[0] = 42;
    source->GetSettings().m_WrapV = 2;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*source, bytes, 0));
    const int32_t storedColorSpace = 5;   // "m_ColorSpace", behind the sampler settings
    std::memcpy(bytes.data() + 76, &storedColorSpace, 4);

    Texture2D* copy = NewObject<Texture2D>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    ASSERT_NE(copy->GetPixelData(), nullptr);
    EXPECT_EQ(copy->GetPixelData()->GetData()[0], 42);
    EXPECT_EQ(copy->GetMipLevelCount(), 3);
    EXPECT_EQ(copy->GetSettings().m_WrapV, 2);
    EXPECT_EQ(copy->GetColorSpace(), 1);

    OldSamplerSettings old;
    GLTextureSettings settings;
    ReadThroughStoredTree(old, settings, "GLTextureSettings");
    EXPECT_EQ(settings.m_WrapU + settings.m_WrapV + settings.m_WrapW, 3);
}

TEST_F(Texture2DTest, ScriptCreationAndSharedReferences)
{
    Texture2D* texture = Texture2DScripting::Create(8, 8, uint32_t(GetGraphicsFormat(kTexFormatRGBA32, true)), 0, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetColorSpace(), 1);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(Texture2DScripting::Create(16385, 8, 8, 0, nullptr), nullptr);
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Texture2D>(), textures, false);
    EXPECT_EQ(textures.size(), 1u);   // the failed one was destroyed

    const InstanceID id = texture->GetInstanceID();
    texture->AddReference();
    texture->AddReference();
    texture->ReleaseReference();
    EXPECT_NE(FindRegisteredObject(id), nullptr);
    texture->ReleaseReference();
    EXPECT_EQ(FindRegisteredObject(id), nullptr);
}

TEST_F(Texture2DTest, StoredSizesAreCheckedBeforeAnythingIsAllocated)
{
    Texture2D* source = MakeTexture(4, 4, kTexFormatRGBA32, 0);
    dynamic_array<uint8_t> good(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*source, good, 0));
    // Layout: name (4), fallback (4), downscale + align (4), then width, height, image size, format, mips.
    struct Corruption
    {
        size_t offset;
        int32_t value;
    };
    const Corruption cases[] = {
        {12, 16385},        // width
        {16, -3},           // height
        {20, 8},            // image size smaller than its chain
        {24, 35},           // format
        {28, 9},            // mip count beyond the chain of 4x4
        {40, 2},            // image count: data bytes no longer match
    };
    for (const Corruption& c : cases)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(good.begin(), good.end());
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        Texture2D* copy = NewObject<Texture2D>();
        log.Clear();
        EXPECT_FALSE(ReadObjectFromBytes(*copy, bytes, 0)) << c.offset;
        EXPECT_EQ(copy->GetPixelData(), nullptr) << c.offset;
        EXPECT_GE(log.Count(), 1u) << c.offset;
    }
}

// Bytes in use now, over every allocator (before the allocators are built, the bootstrap allocator
// serves everything).
uint64_t BytesInUseOfEveryAllocator()
{
    const MemoryManager& manager = GetMemoryManager();
    uint64_t used = manager.GetBootstrapAllocator()->GetUsedBytes();
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        used += manager.GetAllocatorByIndex(i) != manager.GetBootstrapAllocator() ? manager.GetAllocatorByIndex(i)->GetUsedBytes() : 0;
    return used;
}

TEST_F(Texture2DTest, ImageSizesAreCheckedAgainstTheCountTheFormatAndTheBytes)
{
    Texture2D* source = MakeTexture(4, 4, kTexFormatRGBA32, 0);
    dynamic_array<uint8_t> good(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*source, good, 0));
    // Offsets as above; "image data" is at 80 (4 x 4 x 4 bytes), then the streaming record.
    const auto read = [&](std::initializer_list<std::pair<size_t, int32_t>> changes, size_t keep) {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(good.begin(), good.begin() + keep);
        bytes.resize_initialized(keep + 16, 0);
        for (const auto& [offset, value] : changes)
            std::memcpy(bytes.data() + offset, &value, 4);
        Texture2D* copy = NewObject<Texture2D>();
        log.Clear();
        const bool read = ReadObjectFromBytes(*copy, bytes, 0);
        return std::make_pair(read, copy);
    };
    const int32_t kDXT1Crunched = 28;
    struct Refused
    {
        std::initializer_list<std::pair<size_t, int32_t>> changes;
        const char* message;
    };
    const Refused refused[] = {
        {{{20, 65}}, "image size larger than its mip chain"},
        {{{20, 0x7FFFFFFF}, {40, 0}}, "image size larger than its mip chain"},
        {{{24, kDXT1Crunched}, {20, 0x7FFFFFFF}, {40, 0}}, "image size without an image"},
        {{{24, kDXT1Crunched}, {20, 0x40000000}}, "crunched image size 1073741824 with no bytes stored or streamed"},
    };
    for (const Refused& r : refused)
    {
        const auto [taken, copy] = read(r.changes, 80);
        EXPECT_FALSE(taken) << r.message;
        EXPECT_EQ(nullptr, copy->GetPixelData()) << r.message;
        EXPECT_TRUE(log.HasMessage(std::string("Texture2D '' has invalid stored data: ") + r.message)) << r.message;
    }

    // No image: nothing to give, whatever the format says one would hold.
    const auto [taken, empty] = read({{40, 0}}, 80);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(empty->GetRawTextureData().empty());

    // The input that made a gigabyte of zeros for a texture without an image, used as the harness does.
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_texture2d-1");
    ASSERT_FALSE(input.empty());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(input.data(), input.data() + input.size());
    // What the texture and its raw data hold, measured while both are alive.
    const auto heldAfterReading = [](const dynamic_array<uint8_t>& stored) {
        const uint64_t before = BytesInUseOfEveryAllocator();
        Texture2D* texture = NewObject<Texture2D>();
        dynamic_array<uint8_t> raw(kMemTempAlloc);
        if (ReadObjectFromBytes(*texture, stored, 0))
        {
            texture->AwakeAfterLoad(kAwakeAfterLoad);
            raw = texture->GetRawTextureData();
        }
        return int64_t(BytesInUseOfEveryAllocator()) - int64_t(before);
    };
    EXPECT_LT(heldAfterReading(bytes), int64_t(64) << 10);

    // A megabyte of garbage behind a good start costs a small multiple of itself.
    dynamic_array<uint8_t> garbage(kMemTempAlloc);
    garbage.assign(good.begin(), good.begin() + 12);
    uint32_t state = 12345;
    while (garbage.size() < (1u << 20))
    {
        state = state * 1664525u + 1013904223u;
        garbage.push_back(uint8_t(state >> 24));
    }
    EXPECT_LT(heldAfterReading(garbage), int64_t(4) << 20);
}

TEST_F(Texture2DTest, ATextureReadWithoutItsBytesHasNoData)
{
    Texture2D* source = MakeTexture(4, 4, kTexFormatRGBA32, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*source, bytes, 0));
    // Everything up to "image data", then an empty one and an empty streaming record.
    bytes.resize_initialized(80 + 4 + 12, 0);
    std::memset(bytes.data() + 80, 0, 16);
    Texture2D* copy = NewObject<Texture2D>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    ColorRGBA32 pixel;
    EXPECT_FALSE(copy->GetPixels32(0, 0, 1, 1, 0, &pixel, 0));
    EXPECT_TRUE(log.HasMessage("Texture '' has no data"));
    copy->UploadImages();
    EXPECT_TRUE(log.HasMessage("No texture data available to upload"));
    EXPECT_TRUE(device.uploads.empty());
}

TEST_F(Texture2DTest, MatchingImagesUploadOnceThenOverwriteLevelZero)
{
    Texture2D* texture = MakeTexture(8, 4, kTexFormatRGBA32, kTexCreateExternal, 1);
    ASSERT_EQ(texture->GetPixelData(), nullptr);
    std::vector<uint8_t> pixels(8 * 4 * 4, 0x3C);
    ImageReference image(8, 4, 8 * 4, kTexFormatRGBA32, pixels.data());
    ImageReference otherSize(4, 8, 4 * 4, kTexFormatRGBA32, pixels.data());
    ImageReference otherFormat(8, 4, 8 * 3, kTexFormatRGB24, pixels.data());
    EXPECT_FALSE(texture->UploadMatchingImage(otherSize, 1));
    EXPECT_FALSE(texture->UploadMatchingImage(otherFormat, 1));
    EXPECT_TRUE(device.uploads.empty());

    ASSERT_TRUE(texture->UploadMatchingImage(image, 3));
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].mipCount, 1);
    EXPECT_EQ(device.uploads[0].flags, 3u);
    EXPECT_EQ(device.uploads[0].bytes, pixels);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(LookupTextureByID(texture->GetTextureID()), texture);
    EXPECT_FALSE(device.samplers.empty());

    device.ClearTrace();
    ASSERT_TRUE(texture->UploadMatchingImage(image, 1));
    EXPECT_EQ(device.uploads.size(), 1u);
    const std::vector<std::string> overwrites = device.TraceOf({"UploadTexture2DSubData"});
    ASSERT_EQ(overwrites.size(), 1u);
    EXPECT_NE(overwrites[0].find(", 128, 0, 0, 0, 8, 4, "), std::string::npos) << overwrites[0];

    // A texture that keeps CPU pixels uploads them itself.
    EXPECT_FALSE(MakeTexture(8, 4, kTexFormatRGBA32, 0, 1)->UploadMatchingImage(image, 1));
}

TEST_F(Texture2DTest, UnreadablePersistentTexturesReloadFromTheirFile)
{
    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();
    Texture2D* stored = MakeTexture(4, 4, kTexFormatRGBA32, 0, 1);
    ImageReference level;
    ASSERT_TRUE(stored->GetImageReference(level, 0, 0));
    for (int i = 0; i < 4 * 4 * 4; ++i)
        level.GetImageData()[i] = uint8_t(i);
    const std::vector<uint8_t> pixels(level.GetImageData(), level.GetImageData() + 64);
    stored->Apply(false, false);
    stored->SetIsReadable(false);
    SerializedFileBuilder builder;
    builder.AddObject(*stored, 1);
    DestroyObject(stored);
    const dynamic_array<uint8_t> bytes = builder.Build();
    const std::string path = TestRunFolder() + "/reder-tex2dreload-" + std::to_string(getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    device.uploads.clear();
    Texture2D* texture = dynamic_cast<Texture2D*>(ResolveInstanceID(GetPersistentManager()->PathAndLocalIDToInstanceID(path.c_str(), 1)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixelData(), nullptr);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_TRUE(texture->CanReload());

    texture->SetFilterMode(0);
    texture->ReleaseDeviceData(false);
    EXPECT_FALSE(texture->IsUploaded());
    texture->RestoreDeviceData();
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[1].bytes, pixels);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(device.samplers.back().params.filter, 0);

    DestroyObject(texture);
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    DestroyFileSystem();
    std::remove(path.c_str());
}
