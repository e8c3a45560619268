#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/core/gles/tests/RecordingApiGLES.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
// Buffers are opaque to the binding: fake ones are distinct addresses with a GL name each.
struct FakeDevice : IGLESDeviceServices
{
    int32_t maxAttributes = 8;
    char storage[4] = {};
    GfxBuffer* buffer(int i) { return reinterpret_cast<GfxBuffer*>(&storage[i]); }
    GfxBuffer* defaultBuffer = nullptr;
    std::vector<std::pair<int32_t, uint32_t>> defaultRequests;

    int32_t GetMaxVertexAttributes() const override { return maxAttributes; }
    VertexStreamSource GetDefaultVertexBuffer(int32_t kind, uint32_t vertexCount) override
    {
        defaultRequests.emplace_back(kind, vertexCount);
        return {defaultBuffer, 16};
    }
    uint32_t GetBufferName(const GfxBuffer& b) const override
    {
        return uint32_t(reinterpret_cast<const char*>(&b) - storage) + 100;
    }
};

ChannelInfo Channel(uint8_t stream, uint8_t offset, uint8_t format = 0, uint8_t dimension = 3)
{
    return ChannelInfo{stream, offset, format, dimension};
}

std::vector<std::string> Disables(int from, int to)
{
    std::vector<std::string> out;
    for (int k = from; k < to; ++k)
        out.push_back("disable " + std::to_string(k));
    return out;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BindVertexAttributes, AbsentChannelTakesItsAttributeIndexAndLeavesItDisabled)
{
    FakeDevice device;
    VertexChannelsGLES info{};
    info.channels[0] = Channel(0, 0, 0, 3);
    info.channels[4] = Channel(0, 12, 0, 0x32); // high nibble of the dimension is not a count
    VertexStreamSource streams[1] = {{device.buffer(0), 20}};
    RecordingApiGLES api;
    BindVertexAttributes(api, device, (1u << 0) | (1u << 3) | (1u << 4), info, streams, 1, 0, 0);
    std::vector<std::string> expected = {
        "bind 0 buffer 100 format 0 dim 3 stride 20 offset 0",
        "bind 2 buffer 100 format 0 dim 2 stride 20 offset 12",
        "disable 1",
    };
    EXPECT_EQ(api.calls, Concat(expected, Disables(3, 8)));
}

TEST(BindVertexAttributes, EmptyMaskOnlyDisablesAndNeverAttributeZero)
{
    FakeDevice device;
    VertexChannelsGLES info{};
    RecordingApiGLES api;
    BindVertexAttributes(api, device, 0, info, nullptr, 0, 0, 0);
    EXPECT_EQ(api.calls, Disables(1, 8));
}

TEST(BindVertexAttributes, StreamIndexPastTheStreamsNamesTheDefaultBufferOrNothing)
{
    FakeDevice device;
    device.defaultBuffer = device.buffer(3);
    VertexChannelsGLES info{};
    info.channels[0] = Channel(0, 12);
    info.channels[1] = Channel(1, 0);  // the default buffer
    info.channels[2] = Channel(2, 0);  // beyond it: skipped
    info.channels[3] = Channel(1, 4);  // default buffer again
    VertexStreamSource streams[1] = {{device.buffer(0), 32}};
    const uint32_t mask = 0xF;

    RecordingApiGLES withDefault;
    BindVertexAttributes(withDefault, device, mask, info, streams, 1, 3, 5);
    std::vector<std::string> expected = {
        "bind 0 buffer 100 format 0 dim 3 stride 32 offset 108", // 32 * 3 + 12
        "bind 1 buffer 103 format 0 dim 3 stride 16 offset 48",
        "bind 3 buffer 103 format 0 dim 3 stride 16 offset 52",
        "disable 2",
    };
    EXPECT_EQ(withDefault.calls, Concat(expected, Disables(4, 8)));
    ASSERT_FALSE(device.defaultRequests.empty());
    EXPECT_EQ(device.defaultRequests[0], std::make_pair(0, 5u));

    // A default-buffer vertex count of 0 (indirect draws) leaves those channels unbound.
    device.defaultRequests.clear();
    RecordingApiGLES withoutDefault;
    BindVertexAttributes(withoutDefault, device, mask, info, streams, 1, 0, 0);
    EXPECT_EQ(withoutDefault.calls, Concat({"bind 0 buffer 100 format 0 dim 3 stride 32 offset 12"}, Disables(1, 8)));
    EXPECT_TRUE(device.defaultRequests.empty());

    // No buffer behind the stream or the default: unbound, but the index is still taken.
    device.defaultBuffer = nullptr;
    streams[0].buffer = nullptr;
    RecordingApiGLES noBuffers;
    BindVertexAttributes(noBuffers, device, mask, info, streams, 1, 0, 5);
    EXPECT_EQ(noBuffers.calls, Disables(1, 8));
}

TEST(BindVertexAttributes, ChannelsBeyondTheAttributeLimitWarnAndStayUnbound)
{
    FakeDevice device;
    VertexChannelsGLES info{};
    for (int c = 0; c < 10; ++c)
        info.channels[c] = Channel(0, uint8_t(4 * c));
    VertexStreamSource streams[1] = {{device.buffer(1), 40}};
    RecordingApiGLES api;
    LogCapture capture;
    BindVertexAttributes(api, device, 0x3FF, info, streams, 1, 0, 0);
    ASSERT_EQ(api.calls.size(), 8u);
    EXPECT_EQ(api.calls[7], "bind 7 buffer 101 format 0 dim 3 stride 40 offset 28");
    EXPECT_EQ(capture.ConsoleText(),
              "OpenGL warning: Trying to bind too many vertex attributes (got 8 max is 8).\n"
              "OpenGL warning: Trying to bind too many vertex attributes (got 9 max is 8).\n");
}
}
