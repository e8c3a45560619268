#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/threads/SimpleLock.h"
#include "engine/video/VideoDataProvider.h"
#include "engine/video/avf/VideoReadBufferPool.h"
#include "engine/video/avf/VideoResourceLoader.h"

namespace
{
constexpr uint64_t kMiB = 1048576;

// Clip bytes that say where they are: byte i is i * 7 mod 251.
class PatternProvider final : public VideoDataMemProvider
{
public:
    explicit PatternProvider(uint64_t size)
    {
        std::vector<uint8_t> bytes(size);
        for (uint64_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 7 % 251);
        KeepSlice(bytes.data(), bytes.size(), 0, 0);
    }
};

class FakeLoadingRequest final : public VideoLoadingRequest
{
public:
    std::string scheme = kVideoClipURLScheme;
    bool contentRequest = false;
    bool dataRequest = true;
    int64_t offset = 0;
    int64_t length = 0;
    // Cancelled once this many chunks were answered.
    size_t cancelAfter = SIZE_MAX;

    std::string contentType;
    uint64_t contentLength = 0;
    bool byteRanges = false;
    std::vector<uint64_t> chunks;
    std::vector<uint64_t> bufferSizes;
    bool finished = false;
    bool bytesMatch = true;

    const char* GetScheme() const override { return scheme.c_str(); }
    bool HasContentInformationRequest() const override { return contentRequest; }
    void SetContentInformation(const char* type, uint64_t contentLength_, bool byteRanges_) override
    {
        contentType = type, contentLength = contentLength_, byteRanges = byteRanges_;
    }
    bool HasDataRequest() const override { return dataRequest; }
    int64_t GetRequestedOffset() const override { return offset; }
    int64_t GetRequestedLength() const override { return length; }
    void RespondWithData(const VideoReadData& data) override
    {
        const uint64_t start = uint64_t(offset) + Sent();
        for (uint64_t i = 0; i < data.length; ++i)
            bytesMatch = bytesMatch && data.bytes[i] == uint8_t((start + i) * 7 % 251);
        chunks.push_back(data.length);
        bufferSizes.push_back(data.bytes != nullptr ? VideoReadBufferPool::ClassSize(VideoReadBufferPool::SizeClass(data.acquired)) : 0);
        ReleaseVideoReadData(data);
    }
    bool IsCancelled() const override { return chunks.size() >= cancelAfter; }
    void FinishLoading() override { finished = true; }

    uint64_t Sent() const
    {
        uint64_t sent = 0;
        for (uint64_t chunk : chunks)
            sent += chunk;
        return sent;
    }
};

class VideoResourceLoaderTest : public testing::Test
{
protected:
    bool Serve(FakeLoadingRequest& request, uint64_t chunkSize) { return ServeVideoLoadingRequest(request, m_Provider, m_Lock, chunkSize, m_Pool); }

    PatternProvider m_Provider{12 * kMiB};
    SimpleLock m_Lock;
    VideoReadBufferPool m_Pool{false};
};

TEST_F(VideoResourceLoaderTest, OnlyTheClipSchemeIsServed)
{
    for (const char* scheme : {"file", "http", "VEDEDUZURE"})
    {
        FakeLoadingRequest request;
        request.scheme = scheme;
        request.length = 100;
        EXPECT_FALSE(Serve(request, 0)) << scheme;
        EXPECT_TRUE(request.chunks.empty());
    }
}

TEST_F(VideoResourceLoaderTest, AContentInformationRequestAloneIsAnsweredUnfinished)
{
    FakeLoadingRequest request;
    request.contentRequest = true;
    request.dataRequest = false;
    EXPECT_TRUE(Serve(request, 0));
    EXPECT_EQ(request.contentType, "public.mpeg-4");
    EXPECT_EQ(request.contentLength, 12 * kMiB);
    EXPECT_TRUE(request.byteRanges);
    EXPECT_FALSE(request.finished);
}

TEST_F(VideoResourceLoaderTest, RangesAreServedInChunksUpToTheLimitThenFinished)
{
    const struct
    {
        uint64_t chunkSize;
        int64_t offset, length;
        std::vector<uint64_t> chunks;
    } cases[] = {
        {0, 0, int64_t(6 * kMiB), {4 * kMiB, 2 * kMiB}},
        {0, 1000, int64_t(10 * kMiB), {4 * kMiB, 4 * kMiB}},       // the 8 MiB limit
        {131072, 0, int64_t(2 * kMiB), std::vector<uint64_t>(8, 131072)},
        {131072, 5, 10, {10}},
    };
    for (const auto& c : cases)
    {
        FakeLoadingRequest request;
        request.offset = c.offset;
        request.length = c.length;
        EXPECT_TRUE(Serve(request, c.chunkSize)) << c.length;
        EXPECT_EQ(request.chunks, c.chunks) << c.length;
        EXPECT_TRUE(request.finished);
        EXPECT_TRUE(request.bytesMatch);
    }
}

TEST_F(VideoResourceLoaderTest, RangesOutsideTheClipReadNothingAndStayUnfinished)
{
    const struct
    {
        int64_t offset, length;
        std::vector<uint64_t> chunks;
    } cases[] = {
        {int64_t(12 * kMiB), 100, {}},
        {INT64_MAX - 10, 100, {}},                     // the end does not wrap round into the clip
        {int64_t(12 * kMiB) - 100, 1000, {100}},        // the part inside is sent, then the end is reached
    };
    for (const auto& c : cases)
    {
        FakeLoadingRequest request;
        request.offset = c.offset;
        request.length = c.length;
        EXPECT_FALSE(Serve(request, 0)) << c.offset;
        EXPECT_EQ(request.chunks, c.chunks) << c.offset;
        EXPECT_FALSE(request.finished);
        EXPECT_TRUE(request.bytesMatch);
    }
    EXPECT_EQ(m_Pool.GetPooledCount(), 1);   // every buffer came back
}

TEST_F(VideoResourceLoaderTest, ACancelledRequestStopsAfterTheChunkInFlight)
{
    FakeLoadingRequest request;
    request.length = int64_t(2 * kMiB);
    request.cancelAfter = 1;
    EXPECT_TRUE(Serve(request, 131072));
    EXPECT_EQ(request.chunks, std::vector<uint64_t>{131072});
    EXPECT_TRUE(request.finished);
}

TEST_F(VideoResourceLoaderTest, AnEmptyRangeIsAnsweredWithNoBytes)
{
    FakeLoadingRequest request;
    request.length = 0;
    EXPECT_TRUE(Serve(request, 0));
    EXPECT_EQ(request.chunks, std::vector<uint64_t>{0});
    EXPECT_TRUE(request.finished);
}

TEST(VideoReadBufferPool, RequestsTakeTheBufferOfTheirPowerOfTwoClass)
{
    const struct
    {
        uint64_t n, size;
    } cases[] = {{1, 131072}, {131072, 131072}, {131073, 262144}, {3 * kMiB, 4 * kMiB}, {16 * kMiB, 16 * kMiB}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoReadBufferPool::ClassSize(VideoReadBufferPool::SizeClass(c.n)), c.size) << c.n;
    VideoReadBufferPool pool(false);
    EXPECT_EQ(pool.AcquireReadBuffer(0), nullptr);
    EXPECT_EQ(pool.AcquireReadBuffer(16 * kMiB + 1), nullptr);
}

TEST(VideoReadBufferPool, BuffersAreReusedNewestFirstAndFreedWhenIdle)
{
    VideoReadBufferPool pool(false);
    uint8_t* first = pool.AcquireReadBuffer(1000);
    uint8_t* second = pool.AcquireReadBuffer(1000);
    pool.ReleaseReadBuffer(first, 1000);
    pool.ReleaseReadBuffer(second, 1000);
    EXPECT_TRUE(pool.IsTimerRunning());
    EXPECT_EQ(pool.AcquireReadBuffer(5), second);
    EXPECT_EQ(pool.GetPooledCount(), 1);
    // One idle buffer in its class goes at the eleventh trim after it was pooled.
    for (int tick = 1; tick <= 10; ++tick)
    {
        pool.TrimReadBuffers();
        EXPECT_EQ(pool.GetPooledCount(), 1) << tick;
    }
    pool.TrimReadBuffers();
    EXPECT_EQ(pool.GetPooledCount(), 0);
    EXPECT_FALSE(pool.IsTimerRunning());
    pool.ReleaseReadBuffer(second, 1000);

    // The fuller a class, the sooner its oldest go: of nine, the oldest leaves at the third trim.
    std::vector<uint8_t*> many;
    for (int i = 0; i < 9; ++i)
        many.push_back(pool.AcquireReadBuffer(200000));
    for (uint8_t* buffer : many)
        pool.ReleaseReadBuffer(buffer, 200000);
    pool.TrimReadBuffers();
    pool.TrimReadBuffers();
    EXPECT_EQ(pool.GetPooledCount(), 10);
    pool.TrimReadBuffers();
    EXPECT_LT(pool.GetPooledCount(), 10);
}
}
