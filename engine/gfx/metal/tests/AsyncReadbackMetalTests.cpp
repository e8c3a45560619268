#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/metal/AsyncReadbackMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/textures/AsyncGPUReadback.h"

using AsyncReadbackMetalTest = MetalDeviceTest;

namespace
{
AsyncReadbackDataMetal* NewReadback(GfxDeviceMetal& device)
{
    return static_cast<AsyncReadbackDataMetal*>(device.CreateAsyncReadbackData());
}
} // namespace

TEST_F(AsyncReadbackMetalTest, RefusedRequestsKeepTheirStatusAndCommitNothing)
{
    const int committed = MetalStandInCommittedCount();
    AsyncReadbackRequest request;
    request.kind = 6;
    AsyncReadbackDataMetal* invalid = NewReadback(*device);
    device->RequestAsyncReadback(invalid, request);
    EXPECT_EQ(kAsyncReadbackFailedMetal, ReadAsyncReadbackStatusMetal(*invalid));

    uint8_t bytes[4];
    request = AsyncReadbackRequest{};
    request.resourceID = 99;
    request.destination = bytes;
    request.width = 4;
    request.height = request.depth = 1;
    AsyncReadbackDataMetal* missing = NewReadback(*device);
    device->RequestAsyncReadback(missing, request);
    EXPECT_EQ(kAsyncReadbackFailedMetal, ReadAsyncReadbackStatusMetal(*missing));
    EXPECT_EQ(committed, MetalStandInCommittedCount());
    device->DeleteAsyncReadbackData(invalid);
    device->DeleteAsyncReadbackData(missing);
}

TEST_F(AsyncReadbackMetalTest, BufferReadsSkipTheCounterAndFinishOnCompletion)
{
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GfxBufferDesc desc;
    desc.size = 8;
    desc.target = kGfxBufferTargetStructured;
    desc.bufferID = 5;
    GfxBuffer* buffer = device->CreateBuffer(desc);
    device->InitBuffer(buffer, data, 0);

    MetalStandInSetGPUMode(MetalGPUMode::Paused);
    uint8_t read[4] = {};
    AsyncReadbackRequest request;
    request.resourceID = 5;
    request.destination = read;
    request.x = 2;
    request.width = 4;
    request.height = request.depth = 1;
    AsyncReadbackDataMetal* readback = NewReadback(*device);
    device->RequestAsyncReadback(readback, request);
    EXPECT_EQ(1, ReadAsyncReadbackStatusMetal(*readback)) << "committed, not completed";
    // Deleting a pending request waits for its completion, which still writes into it.
    std::thread gpu([] {
        while (!MetalStandInCompleteNext())
            std::this_thread::yield();
    });
    WaitAsyncReadbackMetal(*readback, 1);
    gpu.join();
    EXPECT_EQ(0, ReadAsyncReadbackStatusMetal(*readback));
    EXPECT_EQ((std::vector<uint8_t>{3, 4, 5, 6}), std::vector<uint8_t>(read, read + 4));
    MetalStandInSetGPUMode(MetalGPUMode::Immediate);
    device->DeleteAsyncReadbackData(readback);
    device->DeleteBuffer(buffer);
}

TEST_F(AsyncReadbackMetalTest, ArrayLayersAreCopiedOneImageApart)
{
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 4, 2, false);
    descriptor.textureType = MTLTextureType2DArray;
    descriptor.arrayLength = 6;
    MetalRef<MTLTexture> texture = MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
    for (uint64_t slice = 0; slice < 6; ++slice)
    {
        const std::vector<uint8_t> layer(32, uint8_t(slice * 10));
        texture->replaceRegion(MTLRegion{{0, 0, 0}, {4, 2, 1}}, 0, slice, layer.data(), 16, 0);
    }
    const TextureID id = device->CreateTextureID();
    device->RegisterNativeTexture(id, texture.Get());

    std::vector<uint8_t> destination(3 * 32, 0xFF);
    AsyncReadbackRequest request;
    request.resourceID = id;
    request.destination = destination.data();
    request.destinationFormat = GetGraphicsFormat(4, false);   // RGBA32
    request.kind = 1;
    request.z = 2;
    request.width = 4;
    request.height = 2;
    request.depth = 3;
    MetalStandInClearRecords();
    AsyncReadbackDataMetal* readback = NewReadback(*device);
    device->RequestAsyncReadback(readback, request);
    WaitAsyncReadbackMetal(*readback, 1);
    EXPECT_EQ(0, ReadAsyncReadbackStatusMetal(*readback));
    std::vector<std::string> copies;
    for (const std::string& call : MetalStandInEncoderCalls())
    {
        if (call.rfind("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toBuffer:", 0) == 0)
            copies.push_back(call.substr(call.find(' ') + 1));
    }
    // Slices 2, 3 and 4 to staging offsets 0, 32 and 64.
    EXPECT_EQ((std::vector<std::string>{"2 0 0 1 0", "3 0 0 1 32", "4 0 0 1 64"}), copies);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(std::vector<uint8_t>(32, uint8_t((layer + 2) * 10)),
                  std::vector<uint8_t>(destination.begin() + layer * 32, destination.begin() + (layer + 1) * 32));

    // A region that leaves the layers is refused.
    request.z = 4;
    AsyncReadbackDataMetal* outside = NewReadback(*device);
    device->RequestAsyncReadback(outside, request);
    EXPECT_EQ(kAsyncReadbackFailedMetal, ReadAsyncReadbackStatusMetal(*outside));
    device->DeleteAsyncReadbackData(readback);
    device->DeleteAsyncReadbackData(outside);
    device->UnregisterNativeTexture(id);
}

// A read-back the game waits for (or releases while pending) returns only once the completion
// has written the caller's memory, directly and behind the render thread.
TEST(AsyncReadbackMetal, AWaitedReadbackReturnsOnlyOnceItsBytesAreThere)
{
    for (const GfxThreadingMode mode : {GfxThreadingMode(0), GfxThreadingMode(2)})
    {
        MetalStandInSetProfile(MetalDeviceProfile());
        GfxDevice* device = CreateGfxDeviceClientOver(mode, CreateGfxDeviceMetal());
        SetGfxDevice(device);
        auto* client = dynamic_cast<GfxDeviceClient*>(device);
        const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        GfxBufferDesc desc;
        desc.size = 8;
        desc.target = kGfxBufferTargetStructured;
        desc.bufferID = 5;
        GfxBuffer* buffer = device->CreateBuffer(desc);
        device->InitBuffer(buffer, data, 0);
        if (client != nullptr)
        {
            // The render thread has made the buffer before the GPU stops.
            client->AcquireThreadOwnership();
            client->ReleaseThreadOwnership();
        }
        MetalStandInSetGPUMode(MetalGPUMode::Paused);
        ReadbackRequest request;
        request.Init(4);
        const ReadbackBufferSource source{5, 2, 4};
        EXPECT_EQ(kReadbackStatusPending, request.RequestBuffer(&source, 4, 2)) << mode;
        std::atomic<bool> done{false};
        std::thread gpu([&done] {
            while (!done.load())
            {
                if (!MetalStandInCompleteNext())
                    std::this_thread::yield();
            }
        });
        EXPECT_EQ(0, request.Update(true)) << mode;
        const uint8_t* read = static_cast<const uint8_t*>(request.GetData());
        EXPECT_EQ((std::vector<uint8_t>{3, 4, 5, 6}), std::vector<uint8_t>(read, read + 4)) << mode;
        // A request released is waited for before its memory goes; the GPU thread may already
        // have completed it by the time the request answers, so its first status is not checked.
        request.RequestBuffer(&source, 4, 0);
        request.Release();
        done = true;
        gpu.join();
        MetalStandInSetGPUMode(MetalGPUMode::Immediate);
        device->DeleteBuffer(buffer);
        SetGfxDevice(nullptr);
        REDER_DELETE(device, kMemGfxDevice);
        ResetGraphicsCaps();
    }
}

// Read-back records are blocks of the device's own pool: a freed one is handed out again.
TEST_F(MetalDeviceTest, ReadbackRecordsComeFromTheDevicesPool)
{
    GfxAsyncReadbackData* first = device->CreateAsyncReadbackData();
    GfxAsyncReadbackData* second = device->CreateAsyncReadbackData();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(16, std::abs(reinterpret_cast<char*>(second) - reinterpret_cast<char*>(first)));
    EXPECT_EQ(0x7FFFFFFF, first->status);
    device->DeleteAsyncReadbackData(first);
    EXPECT_EQ(first, device->CreateAsyncReadbackData());
    device->DeleteAsyncReadbackData(first);
    device->DeleteAsyncReadbackData(second);
}

TEST_F(AsyncReadbackMetalTest, CompletedHandlersRunWhenTheirCommandBufferCompletes)
{
    MetalStandInSetGPUMode(MetalGPUMode::Paused);
    int ran = 0;
    device->AddCompletedHandler([](void* data) { ++*static_cast<int*>(data); }, &ran);
    device->FinishRendering();
    EXPECT_EQ(ran, 0) << "committed, not yet run by the GPU";
    while (MetalStandInCompleteNext())
    {
    }
    EXPECT_EQ(ran, 1);
    MetalStandInSetGPUMode(MetalGPUMode::Immediate);
}
