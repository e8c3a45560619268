#include <pthread.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "engine/bundles/AssetBundle.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
double s_UploadClockNow = 0.0;
double UploadClockNow()
{
    return s_UploadClockNow;
}

// Reads through the file system on the calling thread, or holds the reads until told.
class TestReadService : public AsyncUploadReadService
{
public:
    void Request(AsyncReadCommand* command) override
    {
        ++requests;
        if (hold)
            held.push_back(command);
        else
            Finish(command);
    }
    void CloseFile(const char* path) override { closed.push_back(path); }
    void FinishHeld()
    {
        std::vector<AsyncReadCommand*> commands;
        commands.swap(held);
        for (AsyncReadCommand* command : commands)
            Finish(command);
    }
    static void Finish(AsyncReadCommand* command)
    {
        FileAccessor file;
        uint64_t read = 0;
        const bool ok = file.Open(command->path.c_str(), kFileRead, 0) && file.ReadAt(command->offset, command->size, command->buffer, read) &&
                        read == command->size;
        command->callback(command, ok ? kAsyncReadDone : kAsyncReadFailed);
    }

    bool hold = false;
    int requests = 0;
    std::vector<AsyncReadCommand*> held;
    std::vector<std::string> closed;
};

struct UploadLog
{
    std::vector<int> calls;   // the tag of each upload call
    std::vector<UploadResult> answers;
    double stepPerUpload = 0.0;
};
UploadLog* s_UploadLog = nullptr;

struct TaggedRequest
{
    int tag;
    int answered = 0;
};

UploadResult RecordUpload(GfxDevice&, const UploadBuffers& buffers)
{
    TaggedRequest& request = *static_cast<TaggedRequest*>(buffers.userData);
    s_UploadLog->calls.push_back(request.tag);
    s_UploadClockNow += s_UploadLog->stepPerUpload;
    const size_t index = size_t(request.answered++);
    return index < s_UploadLog->answers.size() ? s_UploadLog->answers[index] : kUploadDone;
}

void FinishHeldReadsWhenIdle(void* service)
{
    static_cast<TestReadService*>(service)->FinishHeld();
}

// A texture kind of any dimension whose whole data lies in a resource file: 4 x 4 RGBA32 images.
class StreamedKindTexture : public Texture
{
public:
    StreamedKindTexture(int dimension, int images) : Texture(kMemTexture), m_Dimension(dimension), m_Images(images) {}
    int GetDataWidth() const override { return 4; }
    int GetDataHeight() const override { return 4; }
    int GetDimension() const override { return m_Dimension; }
    int GetImageCount() const override { return m_Images; }
    void ReleaseDeviceData(bool) override {}
    void RestoreDeviceData() override {}
    void FillUploadCommand(AsyncTextureLoadRequest& request) override
    {
        request.path = "mem:/tex/data.resS";
        request.size = uint32_t(4 * 4 * 4 * m_Images);
        request.width = request.height = 4;
        request.format = kTexFormatRGBA32;
        request.imageCount = m_Images;
        request.mipCount = 1;
        request.mipsToSkip = 0;
    }

private:
    int m_Dimension;
    int m_Images;
};

class AsyncUploadTest : public TextureTest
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
        WriteFile("mem:/tex/data.resS", std::string(size_t(1) << 16, 'x'));
        manager().SetReadService(&service);
        manager().SetClock(&UploadClockNow);
        s_UploadClockNow = 0.0;
        s_UploadLog = &uploads;
    }
    void TearDown() override
    {
        // Held reads finish before the manager goes; their uploads never run, as the tests' own
        // requests are gone by now.
        service.hold = false;
        service.FinishHeld();
        TextureTest::TearDown();
        FileEntry("mem:/tex").Delete(true);
        GetFileSystem()->ReleaseMemoryFileSystem();
        if (m_OwnsFileSystem)
            DestroyFileSystem();
        s_UploadLog = nullptr;
    }
    static void WriteFile(const char* path, const std::string& bytes)
    {
        FileAccessor file;
        uint64_t written = 0;
        ASSERT_TRUE(file.Open(path, kFileWrite, 0));
        ASSERT_TRUE(file.Write(bytes.size(), bytes.data(), written));
    }
    static AsyncUploadManager& manager() { return GetAsyncUploadManager(); }
    AsyncUploadFence Queue(TaggedRequest& request, uint32_t size, const char* path = "mem:/tex/data.resS")
    {
        AsyncUploadCallbacks callbacks;
        callbacks.uploadCallback = &RecordUpload;
        callbacks.userData = &request;
        return manager().QueueUploadRequest(path, 0, size, 0, callbacks);
    }
    // A slice long enough for everything that is ready.
    void Slice() { manager().TimeSlicedUpdate(device, 2, settings); }

    TestReadService service;
    UploadLog uploads;
    AsyncUploadSettings settings;
    bool m_OwnsFileSystem = false;
};

TEST_F(AsyncUploadTest, ReadsWaitForTheFirstSliceAndFreeSlots)
{
    TaggedRequest first{1};
    const AsyncUploadFence fence = Queue(first, 16);
    EXPECT_EQ(service.requests, 0);   // no settings yet: nothing reads
    Slice();
    EXPECT_EQ(service.requests, 1);
    Slice();
    EXPECT_EQ(uploads.calls, std::vector<int>{1});
    EXPECT_TRUE(manager().IsUploadComplete(fence));

    service.hold = true;
    std::vector<TaggedRequest> requests(33);
    for (int i = 0; i < 33; ++i)
    {
        requests[size_t(i)].tag = 100 + i;
        Queue(requests[size_t(i)], 16);
    }
    EXPECT_EQ(service.requests, 1 + 32);   // the 33rd waits for a read slot, not for ring room
    service.FinishHeld();
    Slice();
    EXPECT_EQ(service.requests, 1 + 33);
}

TEST_F(AsyncUploadTest, OversizedRequestsGetABufferOfTheirOwn)
{
    settings.bufferSizeMB = 0;   // a ring smaller than any request
    TaggedRequest small{1}, big{2};
    Slice();
    service.hold = true;
    Queue(small, 16);
    Queue(big, 1000);
    // The big one waits until the ring in use has drained.
    EXPECT_EQ(manager().GetRingBufferCapacity(), 24u);
    EXPECT_EQ(service.requests, 1);
    service.hold = false;
    service.FinishHeld();
    Slice();
    EXPECT_EQ(manager().GetRingBufferCapacity(), 1008u);
    Slice();
    EXPECT_EQ(uploads.calls, (std::vector<int>{1, 2}));
    // Persistent, but not of the configured size: released once empty.
    EXPECT_EQ(manager().GetRingBufferCapacity(), 0u);

    TaggedRequest empty{2};
    const int requestsBefore = service.requests;
    const AsyncUploadFence fence = Queue(empty, 0, nullptr);
    EXPECT_EQ(service.requests, requestsBefore);
    EXPECT_EQ(manager().GetRingBufferCapacity(), 0u);
    Slice();
    EXPECT_TRUE(manager().IsUploadComplete(fence));

    // A total that would wrap 32 bits is refused.
    AsyncUploadCallbacks callbacks;
    EXPECT_EQ(manager().QueueUploadRequest("mem:/tex/data.resS", 0, 0xFFFFFFF0u, 0x100, callbacks).request, nullptr);
}

TEST_F(AsyncUploadTest, UploadAnswersDecideWhenTheyRunAgain)
{
    Slice();
    uploads.stepPerUpload = 0.0005;   // four uploads fit a 2 ms slice
    TaggedRequest again{1}, later{2};
    uploads.answers = {kUploadAgain, kUploadDone};
    Queue(again, 4);
    Slice();
    EXPECT_EQ(uploads.calls, (std::vector<int>{1, 1}));

    uploads.calls.clear();
    uploads.answers = {kUploadLater, kUploadDone};
    const AsyncUploadFence fence = Queue(later, 4);
    Slice();
    EXPECT_EQ(uploads.calls, std::vector<int>{2});
    EXPECT_FALSE(manager().IsUploadComplete(fence));
    Slice();
    EXPECT_EQ(uploads.calls, (std::vector<int>{2, 2}));
    EXPECT_TRUE(manager().IsUploadComplete(fence));

    // The request goes back to the pool and is reused: the old fence stays complete.
    TaggedRequest reused{3};
    for (int i = 0; i < 40; ++i)
        Queue(reused, 4);
    EXPECT_TRUE(manager().IsUploadComplete(fence));
}

TEST_F(AsyncUploadTest, BlockingWaitsLetTheDeviceThreadServeItsWorkBeforeSleeping)
{
    Slice();
    service.hold = true;
    TaggedRequest held{1};
    const AsyncUploadFence fence = Queue(held, 4);
    manager().GetIdleCallbacks().RegisterCallback(&FinishHeldReadsWhenIdle, &service);
    SetRealGfxDeviceThread(uint64_t(pthread_self()));
    manager().SyncUpload(device, fence, settings);
    SetRealGfxDeviceThread(0);
    manager().GetIdleCallbacks().UnregisterCallback(&FinishHeldReadsWhenIdle, &service);
    EXPECT_TRUE(manager().IsUploadComplete(fence));
    EXPECT_EQ(uploads.calls, std::vector<int>{1});
}

TEST_F(AsyncUploadTest, TheDeviceThreadGoingIdleServesTheRenderWorkersProgramRequests)
{
    GfxDeviceWorker worker(nullptr);
    RecordingGfxDevice* real = REDER_NEW(RecordingGfxDevice, kMemGfxDevice)();
    worker.SetRealDevice(real);
    ProgramCreateRequest request;
    request.type = -1; // a destroy asked by a thread that may not write the stream
    worker.QueueProgramRequest(request, false);
    EXPECT_TRUE(real->TraceOf({"DestroyGpuProgram"}).empty());
    manager().GetIdleCallbacks().InvokeCallbacks();
    EXPECT_EQ(1u, real->TraceOf({"DestroyGpuProgram"}).size());
}

TEST_F(AsyncUploadTest, StreamedKindsUploadByDimensionWhereTheDeviceHasThem)
{
    struct Case
    {
        int dimension, images;
        bool has3D;
        uint32_t shaderCaps;
        const char* upload;   // null: no device texture
        bool fails;
    };
    const Case cases[] = {
        {3, 2, true, 0, "UploadTexture3D(", false},
        {3, 2, false, 0, nullptr, false},
        {4, 6, false, 0, "UploadTextureCube(", false},
        {5, 3, false, 0x400, "UploadTexture2DArray(", false},
        {5, 3, false, 0, nullptr, false},
        {6, 12, false, 0x2000, "UploadTextureCubeArray(", false},
        {6, 12, false, 0x400, nullptr, false},
        {7, 1, true, 0x2400, nullptr, true},
    };
    Slice();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dimension " << c.dimension << " caps " << c.has3D << "/" << c.shaderCaps);
        GetGraphicsCaps().has3DTexture = c.has3D;
        GetGraphicsCaps().shaderCaps = c.shaderCaps;
        log.Clear();
        device.ClearTrace();
        device.samplers.clear();
        StreamedKindTexture texture(c.dimension, c.images);
        const AsyncUploadFence fence = QueueAsyncTextureLoad(texture, 0, false);
        Slice();
        Slice();
        EXPECT_TRUE(manager().IsUploadComplete(fence));
        const std::vector<std::string> uploadsMade =
            device.TraceOf({"UploadTexture2D", "UploadTexture3D", "UploadTextureCube", "UploadTexture2DArray", "UploadTextureCubeArray"});
        if (c.upload != nullptr)
        {
            ASSERT_EQ(uploadsMade.size(), 1u);
            EXPECT_EQ(uploadsMade[0].rfind(c.upload, 0), 0u) << uploadsMade[0];
            ASSERT_EQ(device.samplers.size(), 1u);
            EXPECT_EQ(device.samplers[0].params.dimension, c.dimension);
        }
        else
            EXPECT_TRUE(uploadsMade.empty());
        EXPECT_EQ(log.HasMessage("AsyncResourceUpload failed."), c.fails);
        texture.CleanupBeforeDestroy();
    }
}

// The unpacked settings are checked against the format, and every kind gets its debug name.
TEST_F(AsyncUploadTest, StreamedVolumesArePointFilteredWhereTheFormatIsNotFilterableAndNamed)
{
    Slice();
    GetGraphicsCaps().has3DTexture = true;
    GetGraphicsCaps().formatCaps[GetGraphicsFormat(kTexFormatRGBA32, false)] = 1u; // sampled, not filtered
    StreamedKindTexture texture(3, 2);
    texture.SetName("volume");
    texture.GetSettings().m_FilterMode = 1;
    device.names.clear();
    QueueAsyncTextureLoad(texture, 0, false);
    Slice();
    Slice();
    ASSERT_EQ(device.samplers.size(), 1u);
    EXPECT_EQ(device.samplers[0].params.filter, 0);
    EXPECT_EQ(texture.GetSettings().m_FilterMode, 1);
    ASSERT_EQ(device.names.size(), 1u);
    EXPECT_EQ(device.names[0].second, "volume");
    texture.CleanupBeforeDestroy();
}

// A cubemap read from a first mip is read whole; the repack keeps each face's lower levels.
TEST_F(AsyncUploadTest, StreamedCubemapsDropTheirSkippedTopLevelsFaceByFace)
{
    GetGraphicsCaps().maxTextureSize = 4096;
    const int levelTexels[] = {1024, 256, 64, 16, 4, 1};
    std::string file;
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 6; ++level)
            file += std::string(size_t(levelTexels[level]) * 4, char(face * 16 + level));
    WriteFile("mem:/tex/cube.resS", file);
    Slice();
    Cubemap* cube = NewObject<Cubemap>(kMemTexture);
    cube->ResetToDefaults();
    ASSERT_TRUE(cube->InitStorage(32, 32, kTexFormatRGBA32, kTexCreateMips | kTexCreateDontFill, 6, -1));
    StreamingInfo info;
    info.size = uint32_t(file.size());
    info.path = "mem:/tex/cube.resS";
    cube->SetStreamData(info);
    ASSERT_TRUE(cube->BeginStreamedDataRead(1, 0));
    EXPECT_TRUE(cube->UploadFromStreamedData());
    Slice();
    ASSERT_EQ(device.cubes.size(), 1u);
    const TextureTestDevice::CubeUpload& upload = device.cubes[0];
    EXPECT_EQ(upload.edge, 16);
    EXPECT_EQ(upload.mipCount, 5);
    ASSERT_EQ(upload.faceSize, 4 * (256 + 64 + 16 + 4 + 1));
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_EQ(upload.bytes[size_t(upload.faceSize) * size_t(face)], face * 16 + 1) << face;
        EXPECT_EQ(upload.bytes[size_t(upload.faceSize) * size_t(face + 1) - 1], face * 16 + 5) << face;
    }
    DestroyObject(cube);
}

TEST_F(AsyncUploadTest, TextureRequestsComeFromTheirPoolAndGoBackCleared)
{
    Slice();
    const size_t before = GetFreeTextureLoadRequestCount();
    ASSERT_GE(before, 1u);
    StreamedKindTexture texture(3, 2);
    GetGraphicsCaps().has3DTexture = true;
    const AsyncUploadFence fence = QueueAsyncTextureLoad(texture, 0, false);
    EXPECT_EQ(GetFreeTextureLoadRequestCount(), before - 1);
    Slice();
    Slice();
    EXPECT_TRUE(manager().IsUploadComplete(fence));
    EXPECT_EQ(GetFreeTextureLoadRequestCount(), before);
    texture.CleanupBeforeDestroy();
}

TEST_F(AsyncUploadTest, FilesBeingReadAreNotClosed)
{
    Slice();
    service.hold = true;
    TaggedRequest request{1};
    Queue(request, 8);
    manager().CloseFile("mem:/tex/data.resS");
    EXPECT_TRUE(log.HasMessage("AsyncUploadManager: Failed to close file mem:/tex/data.resS. Ensure all async operations are complete before "
                               "unloading bundles."));
    EXPECT_TRUE(service.closed.empty());
    manager().CloseFile("mem:/tex/other.resS");
    EXPECT_EQ(service.closed, std::vector<std::string>{"mem:/tex/other.resS"});

    // An unloading bundle closes its files through the same check.
    log.Clear();
    CloseBundleFile("mem:/tex/data.resS");
    EXPECT_TRUE(log.HasMessage("AsyncUploadManager: Failed to close file mem:/tex/data.resS. Ensure all async operations are complete before "
                               "unloading bundles."));
    CloseBundleFile("mem:/tex/third.resS");
    EXPECT_EQ(service.closed, (std::vector<std::string>{"mem:/tex/other.resS", "mem:/tex/third.resS"}));
}

TEST_F(AsyncUploadTest, StreamedArraysUploadTheirSlicesWhole)
{
    GetGraphicsCaps().shaderCaps |= 0x400;   // 2D arrays
    GetGraphicsCaps().maxTextureArraySlices = 8;
    WriteFile("mem:/tex/slices.resS", std::string(2 * 64, 's'));
    Slice();
    Texture2DArray* slices = NewObject<Texture2DArray>(kMemTexture);
    ASSERT_TRUE(slices->Create(4, 4, 2, kTexFormatRGBA32, false));
    StreamingInfo info;
    info.size = 128;
    info.path = "mem:/tex/slices.resS";
    slices->SetStreamData(info);
    ASSERT_TRUE(slices->BeginStreamedDataRead(0, 1));
    device.ClearTrace();
    EXPECT_TRUE(slices->UploadFromStreamedData());
    const std::vector<std::string> uploads = device.TraceOf({"UploadTexture2DArray"});
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].find(", 64, 4, 4, 2, "), std::string::npos) << uploads[0];
}

// Like the threaded client, this device only hands the wait on and returns; the read completes
// on another thread. The main thread hands it on once, then sleeps until its own flag is set.
class HandOnWaitDevice : public TextureTestDevice
{
public:
    void WaitForAsyncUpload(AsyncUploadRequest*, void*, const AsyncUploadSettings*) override
    {
        ++waits;
        if (!reader.joinable())
            reader = std::thread([this] { service->FinishHeld(); });
    }
    TestReadService* service = nullptr;
    std::thread reader;
    int waits = 0;
};

TEST_F(AsyncUploadTest, WaitingForStreamedDataHandsTheWaitOnOnceAndSleepsUntilTheReadIsIn)
{
    WriteFile("mem:/tex/wait.resS", std::string(16 * 16 * 4, 'w'));
    Slice();
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(16, 16, kTexFormatRGBA32, kTexCreateDontFill, 1, 1));
    StreamingInfo info;
    info.size = 16 * 16 * 4;
    info.path = "mem:/tex/wait.resS";
    texture->SetStreamData(info);
    service.hold = true;
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    Slice();
    HandOnWaitDevice handOn;
    handOn.service = &service;
    SetGfxDevice(&handOn);
    EXPECT_TRUE(texture->UploadFromStreamedData());
    SetGfxDevice(&device);
    handOn.reader.join();
    EXPECT_EQ(handOn.waits, 1);
    // The upload itself follows on the device, as the handed-on wait would run it.
    Slice();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].bytes[0], 'w');
}

TEST_F(AsyncUploadTest, StreamedTexturesUploadOnceFromTheirResourceFile)
{
    std::string pixels(16 * 16 * 4, '\0');
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i * 7);
    WriteFile("mem:/tex/pixels.resS", std::string(100, 'p') + pixels);
    Slice();

    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(16, 16, kTexFormatRGBA32, kTexCreateDontFill, 1, 1));
    StreamingInfo info;
    info.offset = 100;
    info.size = uint32_t(pixels.size());
    info.path = "mem:/tex/pixels.resS";
    texture->SetStreamData(info);
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    EXPECT_TRUE(texture->UploadFromStreamedData());
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].id, texture->GetTextureID());
    EXPECT_EQ(device.uploads[0].bytes, std::vector<uint8_t>(pixels.begin(), pixels.end()));
    EXPECT_EQ(texture->GetPixelData(), nullptr);
    Slice();
    EXPECT_EQ(device.uploads.size(), 1u);


    info.path = "mem:/tex/missing.resS";
    texture->SetStreamData(info);
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    Slice();
    EXPECT_TRUE(log.HasMessage(std::string("async texture load: failed to load ") + texture->GetName() + " from mem:/tex/missing.resS\n"));

    // A piece that runs past the end of its file fails like a missing file.
    log.Clear();
    info.path = "mem:/tex/pixels.resS";
    info.offset = 200;
    texture->SetStreamData(info);
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    Slice();
    EXPECT_TRUE(log.HasMessage(std::string("async texture load: failed to load ") + texture->GetName() + " from mem:/tex/pixels.resS\n"));
    EXPECT_EQ(device.uploads.size(), 1u);

    // Paths outside the data folder and the archives are never read.
    info.path = "../../etc/passwd";
    texture->SetStreamData(info);
    EXPECT_FALSE(texture->BeginStreamedDataRead(0, 0));
    EXPECT_FALSE(texture->UploadFromStreamedData());
    EXPECT_TRUE(log.HasMessage("No texture data available. Please mark the texture readable or don't instantiate it."));

    // Without a device nothing moves a read on: the upload is not reported as done.
    info.path = "mem:/tex/pixels.resS";
    info.offset = 100;
    texture->SetStreamData(info);
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    SetGfxDevice(nullptr);
    EXPECT_FALSE(texture->UploadFromStreamedData());
    SetGfxDevice(&device);
    Slice();
}

TEST_F(AsyncUploadTest, TexturesDestroyedDuringTheirLoadGiveUpTheirIDsAfterIt)
{
    WriteFile("mem:/tex/pixels.resS", std::string(16 * 16 * 4, 'p'));
    Slice();
    service.hold = true;
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(16, 16, kTexFormatRGBA32, kTexCreateDontFill, 1, 1));
    StreamingInfo info;
    info.size = 16 * 16 * 4;
    info.path = "mem:/tex/pixels.resS";
    texture->SetStreamData(info);
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    const AsyncUploadFence fence = AsyncUploadManager::GetUploadFence(texture);
    EXPECT_EQ(fence.request, texture->GetUploadFence().request);
    EXPECT_FALSE(manager().IsUploadComplete(fence));
    GameObject* other = NewObject<GameObject>();
    EXPECT_EQ(AsyncUploadManager::GetUploadFence(other).request, nullptr);
    const TextureID id = texture->GetTextureID();
    DestroyObject(texture);
    EXPECT_EQ(LookupTextureByID(id), nullptr);

    // The read completes after the texture is gone; the upload still lands in the old ID, which
    // is deleted and freed only behind it.
    service.FinishHeld();
    device.ClearTrace();
    Slice();
    Slice();
    const std::string idText = "(" + std::to_string(id);
    std::vector<std::string> calls;
    for (const std::string& line : device.TraceOf({"UploadTexture2D", "DeleteTexture", "FreeTextureID"}))
        if (line.find(idText) != std::string::npos)
            calls.push_back(line.substr(0, line.find('(')));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_TRUE(manager().IsUploadComplete(fence));
    EXPECT_EQ(calls[calls.size() - 3], "UploadTexture2D");
    EXPECT_EQ(calls[calls.size() - 2], "DeleteTexture");
    EXPECT_EQ(calls.back(), "FreeTextureID");
}
// 16 x 16 RGBA32 faces with three levels; face f's level l is filled with the byte 'a' + 3f + l.
class StreamedCubemap : public Texture
{
public:
    StreamedCubemap() : Texture(kMemTexture) {}
    int GetDataWidth() const override { return 16; }
    int GetDataHeight() const override { return 16; }
    int GetDimension() const override { return kTexDimCube; }
    int GetImageCount() const override { return 6; }
    void ReleaseDeviceData(bool) override {}
    void RestoreDeviceData() override {}
    void FillUploadCommand(AsyncTextureLoadRequest& request) override
    {
        request.path = "mem:/tex/cube.resS";
        request.size = 6 * kFaceBytes;
        request.width = request.height = 16;
        request.format = kTexFormatRGBA32;
        request.imageCount = 6;
        request.mipCount = 3;
        request.mipsToSkip = 0;   // the faces' chains are read whole
    }
    static std::string Bytes()
    {
        std::string bytes;
        for (int face = 0; face < 6; ++face)
            for (int level = 0; level < 3; ++level)
                bytes.append(size_t((16 >> level) * (16 >> level) * 4), char('a' + 3 * face + level));
        return bytes;
    }
    static constexpr uint32_t kFaceBytes = (256 + 64 + 16) * 4;
};

// A cubemap asked to skip its top level is read whole and uploaded with its faces repacked.
TEST_F(AsyncUploadTest, ACubemapThatSkipsTopLevelsUploadsItsFacesRepacked)
{
    WriteFile("mem:/tex/cube.resS", StreamedCubemap::Bytes());
    Slice();
    StreamedCubemap texture;
    const AsyncUploadFence fence = QueueAsyncTextureLoad(texture, 1, false);
    Slice();
    Slice();
    EXPECT_TRUE(manager().IsUploadComplete(fence));
    const std::vector<std::string> cubes = device.TraceOf({"UploadTextureCube"});
    ASSERT_EQ(cubes.size(), 1u);
    // Each face keeps 8 x 8 and 4 x 4: 320 bytes, width 8, two levels.
    EXPECT_NE(cubes[0].find(", 320, 8, "), std::string::npos) << cubes[0];
    EXPECT_NE(cubes[0].find(", 2, "), std::string::npos) << cubes[0];
    texture.CleanupBeforeDestroy();
}

TEST_F(AsyncUploadTest, StreamedTexturesTheDeviceCannotTakeAsTheyAreAreConverted)
{
    GetGraphicsCaps().npot = 0;
    WriteFile("mem:/tex/odd.resS", std::string(6 * 5 * 4, 'o'));
    Slice();
    // Converted inline without a job queue, else in a job on a worker before the upload. The
    // program's own queues go for the two runs and come back after them, whatever fails.
    struct RestoreQueues
    {
        ~RestoreQueues()
        {
            ShutdownJobQueues();
            InitializeSynchronousJobQueues();
        }
    } restore;
    ShutdownJobQueues();
    for (int workers : {-1, 2})
    {
        SCOPED_TRACE(workers);
        if (workers >= 0)
            InitializeJobQueuesWithWorkers(workers);
        device.uploads.clear();
        Texture2D* texture = NewObject<Texture2D>();
        ASSERT_TRUE(texture->InitStorage(6, 5, kTexFormatRGBA32, kTexCreateDontFill, 1, 1));
        StreamingInfo info;
        info.size = 6 * 5 * 4;
        info.path = "mem:/tex/odd.resS";
        texture->SetStreamData(info);
        ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
        ASSERT_TRUE(texture->UploadFromStreamedData());
        if (workers >= 0)
            ShutdownJobQueues();
        ASSERT_EQ(device.uploads.size(), 2u);
        EXPECT_EQ(device.uploads[0].id, texture->GetTextureID());
        EXPECT_EQ(device.uploads[1].id, texture->GetSecondTextureID());
        for (const TextureTestDevice::Upload& upload : device.uploads)
        {
            EXPECT_EQ(upload.width, 8);
            EXPECT_EQ(upload.height, 8);
            EXPECT_EQ(upload.bytes[0], 'o');
        }
        // The padded copy repeats the data's last column into the padding.
        EXPECT_EQ(device.uploads[1].bytes[7 * 4], 'o');
        // The copy is what padded sampling reads, and releasing the texture deletes it too.
        EXPECT_EQ(texture->GetPaddedTextureID(), texture->GetSecondTextureID());
        device.deleted.clear();
        texture->ReleaseDeviceData(true);
        EXPECT_NE(std::find(device.deleted.begin(), device.deleted.end(), texture->GetSecondTextureID()), device.deleted.end());
    }
}

TEST_F(AsyncUploadTest, TheStreamedPaddedCopyKeepsOneLevelMoreUnderTheGlobalMipSkip)
{
    GetGraphicsCaps().npot = 0;
    const int bytes = (30 * 20 + 15 * 10 + 7 * 5 + 3 * 2 + 1) * 4;
    WriteFile("mem:/tex/oddmips.resS", std::string(bytes, 'm'));
    Slice();
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(30, 20, kTexFormatRGBA32, kTexCreateDontFill | kTexCreateMips, 1, -1));
    StreamingInfo info;
    info.size = bytes;
    info.path = "mem:/tex/oddmips.resS";
    texture->SetStreamData(info);
    SetGlobalMipSkip(1, false);
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    ASSERT_TRUE(texture->UploadFromStreamedData());
    SetGlobalMipSkip(0, false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].width, 16);
    EXPECT_EQ(device.uploads[1].id, texture->GetSecondTextureID());
    EXPECT_EQ(device.uploads[1].width, 32);
}

// The scaled image takes each level from the smallest source level still covering it; the padded
// copy takes each level from the source level of the same index.
TEST_F(AsyncUploadTest, StreamedConversionScalesFromTheCoveringLevelAndPadsLevelByLevel)
{
    GetGraphicsCaps().npot = 0;
    WriteFile("mem:/tex/levels.resS", std::string(6 * 5 * 4, 'a') + std::string(3 * 2 * 4, 'b') + std::string(4, 'c'));
    Slice();
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(6, 5, kTexFormatRGBA32, kTexCreateDontFill | kTexCreateMips, 1, -1));
    StreamingInfo info;
    info.size = (6 * 5 + 3 * 2 + 1) * 4;
    info.path = "mem:/tex/levels.resS";
    texture->SetStreamData(info);
    ASSERT_TRUE(texture->BeginStreamedDataRead(0, 0));
    ASSERT_TRUE(texture->UploadFromStreamedData());
    ASSERT_EQ(device.uploads.size(), 2u);
    const size_t level1 = 8 * 8 * 4, level2 = level1 + 4 * 4 * 4;
    const std::vector<uint8_t>& scaled = device.uploads[0].bytes;
    const std::vector<uint8_t>& padded = device.uploads[1].bytes;
    ASSERT_GE(scaled.size(), level2 + 4);
    ASSERT_GE(padded.size(), level2 + 4);
    EXPECT_EQ(scaled[level1], 'a');
    EXPECT_EQ(scaled[level1 + 4 * 4 * 4 - 1], 'a');
    EXPECT_EQ(padded[0], 'a');
    EXPECT_EQ(padded[level1], 'b');
    EXPECT_EQ(padded[level1 + 4 * 4 * 4 - 1], 'b');   // the padding repeats the level's own edge
    EXPECT_EQ(padded[level2], 'c');
}
} // namespace
