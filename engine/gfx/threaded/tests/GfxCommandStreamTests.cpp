#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/gfx/threaded/ThreadedDisplayList.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/gfx/threaded/tests/ThreadedDeviceFixture.h"

namespace
{
// Keeps a copy of what every upload delivered and where it was read from.
struct UploadCapturingDevice : RecordingGfxDevice
{
    void UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount,
                         uint32_t flags) override
    {
        RecordingGfxDevice::UploadTexture2D(id, dimension, data, size, width, height, format, mipCount, flags);
        received.assign(data, data + size);
        source = data;
    }
    std::vector<uint8_t> received;
    const uint8_t* source = nullptr;
};

std::vector<uint8_t> StreamTestPattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i * 131) ^ (i >> 9));
    return bytes;
}

// A hand-made stream run by a worker of its own over a recording device.
struct HandMadeStream
{
    HandMadeStream() : writer(ThreadedStreamBuffer::kModeGrowable, 0, kMemTempAlloc), worker(nullptr)
    {
        recorder = REDER_NEW(RecordingGfxDevice, kMemGfxDevice)();
        worker.SetRealDevice(recorder);
    }
    void Run()
    {
        ThreadedStreamBuffer reader(writer.GetReadBuffer(), writer.GetAllocatedSize());
        worker.ExecuteStream(reader);
    }
    ThreadedStreamBuffer writer;
    GfxDeviceWorker worker;
    RecordingGfxDevice* recorder;
};

int s_FatalErrors = 0;
void CountFatalError(const LogRecord&)
{
    ++s_FatalErrors;
}
} // namespace

TEST(GfxCommandStream, AFiveMebibyteUploadStreamsThroughTheRingIntact)
{
    ThreadedDevice<UploadCapturingDevice> device(2);
    const std::vector<uint8_t> pixels = StreamTestPattern(5 * 1024 * 1024);
    device.client->UploadTexture2D(7, 2, pixels.data(), int(pixels.size()), 1024, 1280, 4, 1, 0);
    device.Drain();
    EXPECT_TRUE(device.recorder->received == pixels);
}

TEST(GfxCommandStream, HalfTheRingIsReadInPlaceAndOneByteMoreInPieces)
{
    constexpr int32_t kRing = 64 * 1024;
    ThreadedDevice<UploadCapturingDevice> device(2, kRing);
    const uint8_t* ring = static_cast<const uint8_t*>(device.client->GetRingStream()->GetReadBuffer());
    for (size_t size : {size_t(kRing / 2), size_t(kRing / 2 + 1)})
    {
        const std::vector<uint8_t> pixels = StreamTestPattern(size);
        device.client->UploadTexture2D(7, 2, pixels.data(), int(size), 1, 1, 4, 1, 0);
        device.Drain();
        EXPECT_TRUE(device.recorder->received == pixels) << size;
        const bool inRing = device.recorder->source >= ring && device.recorder->source < ring + kRing;
        EXPECT_EQ(size == size_t(kRing / 2), inRing) << size;
    }
}

// The ring's absolute offsets start a few rings short of 2 GiB and of 4 GiB: its comparisons
// hold as the offsets pass the sign bit and wrap to 0.
TEST(GfxCommandStream, RingPositionsKeepComparingPastTwoGibibytesOfTraffic)
{
    constexpr int32_t kRing = 64 * 1024;
    constexpr size_t kBlock = kRing / 2 - 64;
    for (const uint64_t wrap : {uint64_t(1) << 31, uint64_t(1) << 32})
    {
        SCOPED_TRACE(wrap);
        ThreadedDevice<UploadCapturingDevice> device(kRing, ThreadedDevice<UploadCapturingDevice>::RingStart{uint32_t(wrap - 8 * kRing)});
        std::vector<uint8_t> pixels = StreamTestPattern(kBlock);
        const uint64_t uploads = 32 * kRing / kBlock + 16;
        for (uint64_t i = 0; i < uploads; ++i)
        {
            pixels[0] = uint8_t(i);
            device.client->UploadTexture2D(7, 2, pixels.data(), int(kBlock), 1, 1, 4, 1, 0);
        }
        device.Drain();
        EXPECT_TRUE(device.recorder->received == pixels);
        EXPECT_EQ(uploads, device.recorder->TraceOf({"UploadTexture2D"}).size());
    }
}

TEST(GfxCommandStream, CommandsThatCrossTheRingsEndArriveInOrder)
{
    ThreadedDevice<> device(2, 4096);
    for (int i = 0; i < 1000; ++i)
        device.client->SetViewport(RectInt{i, 0, 1, 1});   // 20 bytes: records keep crossing the end
    device.Drain();
    const std::vector<std::string> viewports = device.recorder->TraceOf({"SetViewport"});
    ASSERT_EQ(1000u, viewports.size());
    EXPECT_EQ("SetViewport((999,0,1,1))", viewports.back());
    EXPECT_EQ("SetViewport((517,0,1,1))", viewports[517]);
}

TEST(GfxCommandStream, ManyRangesStageOnTheStackBelow2000BytesAndArriveIntact)
{
    struct Case
    {
        uint32_t rangeSize;
        uint64_t staged;
        bool onStack;
    };
    for (const Case& c : {Case{1000, 2016, false}, Case{900, 1816, true}})
    {
        const std::vector<uint8_t> first = StreamTestPattern(c.rangeSize);
        const std::vector<uint8_t> second(c.rangeSize, 0x5A);
        const GfxBufferRange ranges[2] = {{0, c.rangeSize, first.data()}, {c.rangeSize, c.rangeSize, second.data()}};
        EXPECT_EQ(c.staged, UpdateRangesStagingSize(ranges, 2));
        EXPECT_EQ(c.onStack, StagingFitsStack(c.staged));

        ThreadedDevice<> device(2);
        GfxBufferDesc desc;
        desc.size = 2 * c.rangeSize;
        desc.target = kGfxBufferTargetVertex;
        GfxBuffer* buffer = device.client->CreateBuffer(desc);
        device.client->InitBuffer(buffer, nullptr, 0);
        device.client->UpdateBufferRangesMany(buffer, ranges, 2, 0, desc.size, 0);
        device.Drain();
        EXPECT_EQ(0, std::memcmp(buffer->data, first.data(), c.rangeSize));
        EXPECT_EQ(0, std::memcmp(buffer->data + c.rangeSize, second.data(), c.rangeSize));
        device.client->DeleteBuffer(buffer);
    }
}

// With flags bit 0 the render thread reads the caller's ranges array and bytes, which the caller
// keeps until then; without it they were copied when recorded.
TEST(GfxCommandStream, ManyRangesGoByReferenceWhenTheirFlagsSaySo)
{
    ThreadedDevice<> device(2);
    GfxBufferDesc desc;
    desc.size = 8;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* buffer = device.client->CreateBuffer(desc);
    device.client->InitBuffer(buffer, nullptr, 0);
    std::vector<uint8_t> copied(4, 1), kept(4, 2);
    const GfxBufferRange ranges[2] = {{0, 4, copied.data()}, {4, 4, kept.data()}};
    device.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    device.client->UpdateBufferRangesMany(buffer, &ranges[0], 1, 0, 8, 0);
    device.client->UpdateBufferRangesMany(buffer, &ranges[1], 1, 0, 8, 1);
    std::fill(copied.begin(), copied.end(), 3);
    std::fill(kept.begin(), kept.end(), 4);
    RenderThreadGate::Release();
    device.Drain();
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 1, 4, 4, 4, 4}), std::vector<uint8_t>(buffer->data, buffer->data + 8));
    device.client->DeleteBuffer(buffer);
}

TEST(GfxCommandStream, UpdatingNoRangesWritesOnlyTheFixedPart)
{
    ThreadedDevice<> device(1);
    device.client->BeginRecording();
    ThreadedStreamBuffer& stream = device.client->GetCurrentStream();
    device.client->UpdateBufferRangesMany(nullptr, nullptr, 0, 0, 0, 1);
    EXPECT_EQ(8 + 32, stream.GetAllocatedSize()) << "the id, 4 bytes to reach 8-alignment, the 32-byte part";
    device.client->SetTextureName(3, "Grass");
    EXPECT_EQ(8 + 32 + 4 + 8 + 8, stream.GetAllocatedSize()) << "a 5-character name takes 8 bytes";
    device.client->SetTextureName(4, nullptr);
    EXPECT_EQ(8 + 32 + 20 + 16, stream.GetAllocatedSize()) << "no name travels as the terminator alone";
    ThreadedDisplayList* list = nullptr;
    device.client->EndRecording(&list, ShaderPropertySheet(kMemTempAlloc));
    EXPECT_EQ(nullptr, list) << "names make a recording single-use";
}

TEST(GfxCommandStream, BufferWritesAreCheckedAgainstTheBufferAndKeepTheStreamInStep)
{
    ThreadedDevice<> device(2);
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* buffer = device.client->CreateBuffer(desc);
    device.client->InitBuffer(buffer, nullptr, 0);
    LogCapture log;
    for (size_t offset : {size_t(32), size_t(33), ~size_t(0) - 16})
    {
        uint8_t* write = static_cast<uint8_t*>(device.client->BeginBufferWrite(buffer, offset, 32));
        std::memset(write, int(offset & 0xFF), 32);
        device.client->EndBufferWrite(buffer, 32);
    }
    uint8_t* small = static_cast<uint8_t*>(device.client->BeginBufferWrite(buffer, 0, 8));
    std::memset(small, 9, 8);
    device.client->EndBufferWrite(buffer, 64);   // more than was handed out: only the 8 bytes go
    device.client->Clear(1, nullptr, 1.0f, 0);
    device.Drain();
    EXPECT_EQ(32, buffer->data[63]) << "offset + size equal to the buffer's size is written";
    EXPECT_EQ(9, buffer->data[7]);
    EXPECT_EQ(0, buffer->data[8]);
    EXPECT_EQ(3u, log.Count()) << "one byte past the end, a range whose sum would wrap, the overrun";
    EXPECT_TRUE(log.HasMessage("Illegal offset/size in BeginBufferWrite()"));
    EXPECT_EQ(1u, device.recorder->TraceOf({"Clear"}).size()) << "the stream stayed in step";
    device.client->DeleteBuffer(buffer);
}

TEST(GfxCommandStream, SixtyFourCommandsWithoutDataPublishTheReadPositionOnce)
{
    HandMadeStream stream;
    for (int i = 0; i < 64; ++i)
        stream.writer.WriteValueType<uint32_t>(kGfxCmdBlendBarrier);
    stream.writer.WriteValueType<uint32_t>(kGfxCmdEndNestedStream);
    stream.Run();
    EXPECT_EQ(1u, stream.worker.GetReadPublishCount());
    EXPECT_EQ(64u, stream.recorder->TraceOf({"BlendBarrier"}).size());
}

TEST(GfxCommandStream, QuitStopsReadingThoughCommandsFollow)
{
    HandMadeStream stream;
    stream.writer.WriteValueType<uint32_t>(kGfxCmdQuit);
    stream.writer.WriteValueType<uint32_t>(kGfxCmdBlendBarrier);
    stream.Run();
    EXPECT_TRUE(stream.recorder->TraceOf({"BlendBarrier"}).empty());
    EXPECT_EQ(int32_t(kGfxCmdQuit), stream.worker.GetLastCommand());
}

TEST(GfxCommandStream, AnUnhandledCommandIsReportedOnceAndReadingGoesOn)
{
    const FatalErrorFunction previous = GetFatalErrorFunction();
    SetFatalErrorFunction(&CountFatalError);
    for (uint32_t id : {10000u, 10050u, uint32_t(kGfxCmdLast) + 1u})
    {
        HandMadeStream stream;
        stream.writer.WriteValueType<uint32_t>(kGfxCmdBlendBarrier);
        stream.writer.WriteValueType<uint32_t>(id);
        stream.writer.WriteValueType<uint32_t>(id);   // the last command is now the unknown one
        stream.writer.WriteValueType<uint32_t>(kGfxCmdBlendBarrier);
        stream.writer.WriteValueType<uint32_t>(kGfxCmdQuit);
        s_FatalErrors = 0;
        LogCapture log;
        stream.Run();
        const std::string text = "Gfx command not handled: " + std::to_string(id);
        EXPECT_EQ(2u, log.Count()) << id;
        EXPECT_TRUE(log.HasMessage(text + " (Last command: 10007)")) << id;
        EXPECT_TRUE(log.HasMessage(text + " (Last command: " + std::to_string(id) + ")")) << id;
        EXPECT_EQ(int32_t(kError), log.Records().front().mode) << id;
        EXPECT_EQ(0, s_FatalErrors) << id;
        EXPECT_EQ(2u, stream.recorder->TraceOf({"BlendBarrier"}).size()) << id;
        EXPECT_EQ(int32_t(kGfxCmdQuit), stream.worker.GetLastCommand());
    }
    SetFatalErrorFunction(previous);
}

TEST(GfxCommandStream, CommandsNoProducerWritesKeepTheirHandlers)
{
    HandMadeStream outer;
    HandMadeStream inner;
    inner.writer.WriteValueType<uint32_t>(kGfxCmdBlendBarrier);
    inner.writer.WriteValueType<uint32_t>(kGfxCmdEndNestedStream);
    ThreadedStreamBuffer nested(inner.writer.GetReadBuffer(), inner.writer.GetAllocatedSize());
    uint8_t recovered = 7;
    outer.writer.WriteValueType<uint32_t>(kGfxCmdEndGraphicsJobs);
    outer.writer.WriteValueType<uint32_t>(kGfxCmdHandleInvalidState);
    outer.writer.WriteValueType<uint8_t*>(&recovered);
    outer.writer.WriteValueType<uint32_t>(kGfxCmdExecuteNestedStream);
    outer.writer.WriteValueType<ThreadedStreamBuffer*>(&nested);
    outer.writer.WriteValueType<uint32_t>(kGfxCmdClearRandomWriteTargets);
    outer.writer.WriteValueType<uint32_t>(kGfxCmdGetScratchChunk);
    outer.writer.WriteValueType(GfxCmdGetScratchChunk{kScratchIndex, 64, 16});
    outer.writer.WriteValueType<uint32_t>(kGfxCmdEndNestedStream);
    outer.Run();
    EXPECT_EQ(std::vector<std::string>({"GetScratchChunk(2, 64, 16)"}), outer.recorder->TraceOf({"GetScratchChunk"}));
    EXPECT_EQ(1u, outer.recorder->TraceOf({"EndGraphicsJobs"}).size());
    EXPECT_EQ(1u, outer.recorder->TraceOf({"HandleInvalidState"}).size());
    EXPECT_NE(7, recovered);
    EXPECT_EQ(1u, outer.recorder->TraceOf({"BlendBarrier"}).size()) << "the nested stream ran";
    EXPECT_EQ(1u, outer.recorder->TraceOf({"ClearRandomWriteTargets"}).size()) << "and the outer one went on";
}
