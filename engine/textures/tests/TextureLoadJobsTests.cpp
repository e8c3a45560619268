#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureLoadJobs.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
// Answers any data as a crunched DXT1 texture of the shape it was told and writes each level's
// index into its bytes.
class FakeCrunchDecoder : public CrunchDecoder
{
public:
    uint32_t width = 8;
    uint32_t height = 8;
    uint32_t levels = 1;
    uint32_t faces = 1;
    bool fail = false;

    void* Open(const void*, uint32_t) override { return fail ? nullptr : this; }
    bool GetTextureInfo(void*, CrunchTextureInfo& info) override
    {
        info.width = width;
        info.height = height;
        info.levels = levels;
        info.faces = faces;
        info.userData[0] = 1;
        info.format = 0;   // DXT1
        return true;
    }
    bool UnpackLevel(void*, void** out, uint32_t, uint32_t, uint32_t level) override
    {
        const uint64_t bytes = MipLevelByteSize(int(width), int(height), kTexFormatDXT1, int(level));
        for (uint32_t f = 0; f < faces; ++f)
            std::memset(out[f], int(level + 1), size_t(bytes));
        return true;
    }
    bool Close(void*) override { return true; }
};

class TextureLoadJobsTest : public testing::Test
{
protected:
    void SetUp() override { SetCrunchDecoder(&m_Decoder); }
    void TearDown() override
    {
        SetCrunchDecoder(nullptr);
        ResetGraphicsCaps();
    }
    FakeCrunchDecoder m_Decoder;
};

TEST_F(TextureLoadJobsTest, CrunchedTexturesDecrunchWithOneFaceOrSix)
{
    struct Case { int dimension; uint32_t faces; };
    for (const Case c : {Case{2, 1}, Case{4, 6}})
    {
        m_Decoder.faces = c.faces;
        uint8_t crunched[16] = {};
        TextureLoadJobRecord record;
        record.data = crunched;
        record.dataSize = sizeof(crunched);
        record.format = kTexFormatDXT1Crunched;
        record.width = 8;
        record.height = 8;
        record.flags = uint64_t(c.dimension) << 14;
        LogCapture log;
        ScheduleTextureLoadJob(record.fence, DecrunchTextureJob, &record);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(record.format, kTexFormatDXT1);
        EXPECT_EQ(record.dataSize, 32u * c.faces);   // 8 × 8 DXT1 is 32 bytes a face
        EXPECT_EQ(record.data, record.ownedData.data());
        EXPECT_EQ(record.faceSize, c.dimension == 4 ? 32u : 0u);
    }

    m_Decoder.fail = true;
    uint8_t crunched[16] = {};
    TextureLoadJobRecord record;
    record.data = crunched;
    record.dataSize = sizeof(crunched);
    record.format = kTexFormatDXT1Crunched;
    record.width = record.height = 8;
    record.flags = uint64_t(2) << 14;
    LogCapture log;
    DecrunchTextureJob(&record);
    EXPECT_TRUE(log.HasMessage("DoDeCruncherJob failed."));
    EXPECT_EQ(record.data, crunched);
    EXPECT_EQ(record.format, kTexFormatDXT1Crunched);
}

TEST_F(TextureLoadJobsTest, TheChosenMipIsTheOneNearestTheImage)
{
    // 100 × 60 RGBA32 with 7 mips, every pixel of mip m holding m.
    const int mips = 7;
    std::vector<uint8_t> data(size_t(MipChainByteSize(100, 60, kTexFormatRGBA32, mips)));
    for (int m = 0; m < mips; ++m)
    {
        const uint64_t offset = MipChainByteSize(100, 60, kTexFormatRGBA32, m);
        std::memset(data.data() + offset, m, size_t(MipLevelByteSize(100, 60, kTexFormatRGBA32, m)));
    }
    TextureImageSource source{data.data(), data.size(), 100, 60, kTexFormatRGBA32, mips, 1};
    ImageBuffer image(12, 7, kTexFormatRGBA32);
    ASSERT_TRUE(ExtractTextureImage(source, image, 0, true, 0));
    EXPECT_EQ(image.GetRowPtr(6)[4 * 11], 3);   // mip 3 is 12 × 7

    ImageBuffer tiny(1, 1, kTexFormatRGBA32);
    ASSERT_TRUE(ExtractTextureImage(source, tiny, 0, true, 0));
    EXPECT_EQ(tiny.GetImageData()[0], 6);
    EXPECT_FALSE(ExtractTextureImage(source, tiny, 0, true, 1));   // no second image
}

// Six 16 x 16 faces with their chains lose their top level; the kept faces go to the scratch space
// the load reserved when it is large enough, else to bytes of the record's own.
TEST_F(TextureLoadJobsTest, RepackedCubemapFacesGoToTheReservedScratch)
{
    GetGraphicsCaps().maxTextureSize = 4096;
    const uint64_t face = MipChainByteSize(16, 16, kTexFormatRGBA32, 5);
    const uint64_t kept = MipChainByteSize(8, 8, kTexFormatRGBA32, 4);
    std::vector<uint8_t> data(size_t(face) * 6);
    for (int f = 0; f < 6; ++f)
        std::memset(data.data() + size_t(face) * size_t(f), f + 1, size_t(face));
    for (const uint64_t room : {kept * 6, kept * 6 - 1})
    {
        SCOPED_TRACE(room);
        std::vector<uint8_t> scratch(static_cast<size_t>(room));
        TextureLoadJobRecord record;
        record.data = data.data();
        record.dataSize = uint32_t(data.size());
        record.format = kTexFormatRGBA32;
        record.width = record.height = 16;
        record.mipCount = 5;
        record.imageCount = 6;
        record.requestedMipsToSkip = 1;
        record.scratch = scratch.data();
        record.scratchSize = room;
        RepackCubemapMipsJob(&record);
        const bool fits = room == kept * 6;
        EXPECT_EQ(record.data, fits ? scratch.data() : record.ownedData.data());
        EXPECT_EQ(record.ownedData.empty(), fits);
        EXPECT_EQ(record.faceSize, uint32_t(kept));
        EXPECT_EQ(record.data[0], 1);
        EXPECT_EQ(record.data[kept * 6 - 1], 6);
    }
}

TEST_F(TextureLoadJobsTest, HalfFloatDecodingNeedsDeviceSupport)
{
    EXPECT_EQ(GetDecompressedFormat(kTexFormatBC6H), kTexFormatRGBA32);
    GetGraphicsCaps().formatCaps[48] |= 1u << kUsageSample;
    EXPECT_EQ(GetDecompressedFormat(kTexFormatBC6H), kTexFormatRGBAHalf);
    EXPECT_EQ(GetDecompressedFormat(kTexFormatDXT5), kTexFormatRGBA32);
}

TEST_F(TextureLoadJobsTest, UnknownPixelFormatsGetTheDefaultDescriptor)
{
    const PixelFormatDesc& unknown = GetPixelFormatDesc(999);
    EXPECT_EQ(unknown.kind, 0x10009u);
    EXPECT_EQ(unknown.alphaMask, 0xFFu);
    EXPECT_EQ(&GetPixelFormatDesc(-1), &unknown);
    const PixelFormatDesc& rgb565 = GetPixelFormatDesc(7);
    EXPECT_EQ(rgb565.layout, 0x558005u);
    EXPECT_EQ(rgb565.greenMask, 0x7E0u);
}

class ImmediateReads : public AsyncUploadReadService
{
public:
    void Request(AsyncReadCommand* command) override
    {
        FileAccessor file;
        uint64_t read = 0;
        const bool ok = file.Open(command->path.c_str(), kFileRead, 0) && file.ReadAt(command->offset, command->size, command->buffer, read) &&
                        read == command->size;
        command->callback(command, ok ? kAsyncReadDone : kAsyncReadFailed);
    }
    void CloseFile(const char*) override {}
};

class StreamedCrunchTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        if (GetFileSystem() == nullptr)
        {
            CreateFileSystem();
            m_OwnsFileSystem = true;
        }
        GetFileSystem()->AcquireMemoryFileSystem();
        GetAsyncUploadManager().SetReadService(&m_Reads);
        SetCrunchDecoder(&m_Decoder);
    }
    void TearDown() override
    {
        SetCrunchDecoder(nullptr);
        TextureTest::TearDown();
        FileEntry("mem:/crunch").Delete(true);
        GetFileSystem()->ReleaseMemoryFileSystem();
        if (m_OwnsFileSystem)
            DestroyFileSystem();
    }
    ImmediateReads m_Reads;
    FakeCrunchDecoder m_Decoder;
    bool m_OwnsFileSystem = false;
};

TEST_F(StreamedCrunchTest, StreamedCrunchedTexturesAreDecrunchedBeforeTheUpload)
{
    {
        FileAccessor file;
        uint64_t written = 0;
        ASSERT_TRUE(file.Open("mem:/crunch/data.resS", kFileWrite, 0));
        ASSERT_TRUE(file.Write(16, "crunchedcrunched", written));
    }
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(8, 8, kTexFormatDXT1, kTexCreateCrunched | kTexCreateDontFill, 1, 1));
    StreamingInfo info;
    info.size = 16;
    info.path = "mem:/crunch/data.resS";
    texture->SetStreamData(info);
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    EXPECT_TRUE(texture->UploadFromStreamedData());
    ASSERT_EQ(device.uploads.size(), 1u);
    const int format = device.uploads[0].format;
    EXPECT_TRUE(format == int(GetGraphicsFormat(kTexFormatDXT1, false)) || format == int(GetGraphicsFormat(kTexFormatDXT1, true))) << format;
    EXPECT_EQ(device.uploads[0].bytes, std::vector<uint8_t>(32, 1));   // the decoder's level 0
}

// The caller's mip skip reaches the decrunch job: the upload gets the smaller top with the
// dropped levels counted as skipped.
TEST_F(StreamedCrunchTest, ACrunchedTextureDropsTheTopLevelsTheCallerSkips)
{
    m_Decoder.width = m_Decoder.height = 32;
    m_Decoder.levels = 3;
    {
        FileAccessor file;
        uint64_t written = 0;
        ASSERT_TRUE(file.Open("mem:/crunch/data.resS", kFileWrite, 0));
        ASSERT_TRUE(file.Write(16, "crunchedcrunched", written));
    }
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(32, 32, kTexFormatDXT1, kTexCreateCrunched | kTexCreateDontFill | kTexCreateMips, 1, 3));
    ASSERT_EQ(texture->GetMipLevelCount(), 3);
    StreamingInfo info;
    info.size = 16;
    info.path = "mem:/crunch/data.resS";
    texture->SetStreamData(info);
    ASSERT_TRUE(texture->BeginStreamedDataRead(1, 0));
    EXPECT_TRUE(texture->UploadFromStreamedData());
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 16);
    EXPECT_EQ(device.uploads[0].mipCount, 2);
    // Levels 1 and 2 of the decoder: 128 bytes of 2, then 32 of 3.
    std::vector<uint8_t> expected(128, 2);
    expected.resize(160, 3);
    EXPECT_EQ(device.uploads[0].bytes, expected);
}

TEST(AsyncTextureLoadRecordTests, RecordsGoBackToThePoolAndComeOutFresh)
{
    std::vector<AsyncTextureLoadRequest*> taken;
    for (int i = 0; i < 33; ++i)
        taken.push_back(AcquireAsyncTextureLoadRequest());
    taken[5]->name = "dirty";
    taken[5]->mipsToSkip = 3;
    AsyncTextureLoadRequest* const released = taken[5];
    ReleaseAsyncTextureLoadRequest(released);
    AsyncTextureLoadRequest* again = AcquireAsyncTextureLoadRequest();
    EXPECT_EQ(again, released);
    EXPECT_TRUE(again->name.empty());
    EXPECT_EQ(again->mipsToSkip, 0);
    taken[5] = again;
    for (AsyncTextureLoadRequest* request : taken)
        ReleaseAsyncTextureLoadRequest(request);
}
}
