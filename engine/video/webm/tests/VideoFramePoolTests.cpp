#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/Texture2D.h"
#include "engine/video/webm/VideoFramePool.h"

namespace
{
// Holds the device callbacks back as a render thread that is behind would.
class DeferringDevice final : public RecordingGfxDevice
{
public:
    void InsertCustomMarkerCallback(GfxPluginCallback callback, int eventId, void* data, int) override { pending.push_back({callback, eventId, data}); }
    void RunPending()
    {
        std::vector<Pending> run;
        run.swap(pending);
        for (const Pending& p : run)
            p.callback(p.eventId, p.data);
    }
    struct Pending
    {
        GfxPluginCallback callback;
        int eventId;
        void* data;
    };
    std::vector<Pending> pending;
};

class VideoFramePoolTest : public testing::Test
{
protected:
    void SetUp() override { m_Pool.Allocate(4, {true, 0, true, 8, 4}); }
    // Decodes the next free frame with the given time.
    VideoClipImage* Decode(double time)
    {
        VideoClipImage* frame = m_Pool.AcquireFreeFrame();
        frame->m_Time = time;
        frame->m_Ready = true;
        return frame;
    }
    VideoFramePool m_Pool;
};

TEST(VideoFramePoolShapeTest, FramesHaveThePlanesOfTheirLayout)
{
    struct Case
    {
        VideoFrameParameters parameters;
        int lumaWidth, chromaWidth, chromaHeight;
        int32_t lumaFormat, chromaFormat;
        bool hasV;
    };
    const Case cases[] = {
        {{true, 0, true, 7, 5}, 7, 3, 2, kTexFormatAlpha8, kTexFormatAlpha8, true},
        {{true, 1, true, 8, 4}, 16, 8, 2, kTexFormatAlpha8, kTexFormatAlpha8, true}, // alpha beside the picture
        {{true, 0, false, 8, 4}, 8, 4, 2, kTexFormatAlpha8, kTexFormatRG16, false},
        {{false, 0, false, 8, 4}, 8, 0, 0, kTexFormatRGBA32, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lumaWidth);
        VideoFramePool pool;
        pool.Allocate(2, c.parameters);
        EXPECT_EQ(pool.GetFrameCount(), 2u);
        VideoClipImage* frame = pool.AcquireFreeFrame();
        EXPECT_EQ(frame->m_Image.GetWidth(), c.lumaWidth);
        EXPECT_EQ(frame->m_Image.GetFormat(), c.lumaFormat);
        ASSERT_EQ(frame->m_ChromaU != nullptr, c.chromaWidth != 0);
        if (frame->m_ChromaU)
        {
            EXPECT_EQ(frame->m_ChromaU->GetWidth(), c.chromaWidth);
            EXPECT_EQ(frame->m_ChromaU->GetHeight(), c.chromaHeight);
            EXPECT_EQ(frame->m_ChromaU->GetFormat(), c.chromaFormat);
        }
        EXPECT_EQ(frame->m_ChromaV != nullptr, c.hasV);
    }
}

TEST_F(VideoFramePoolTest, TheFrameForATimeIsTheLatestReadyOneStrictlyBefore)
{
    Decode(1.0);
    Decode(1.04);
    Decode(1.08);
    double first = 0, last = 0;
    VideoClipImage* frame = m_Pool.FindFrameForTime(1.05, first, last);
    ASSERT_NE(frame, nullptr);
    EXPECT_DOUBLE_EQ(frame->m_Time, 1.04);
    EXPECT_DOUBLE_EQ(first, 1.0);
    EXPECT_DOUBLE_EQ(last, 1.08);
    EXPECT_DOUBLE_EQ(m_Pool.FindFrameForTime(1.04, first, last)->m_Time, 1.0);
    EXPECT_EQ(m_Pool.FindFrameForTime(0.5, first, last), nullptr) << "before every ready frame";
    EXPECT_DOUBLE_EQ(first, 1.0);
    EXPECT_DOUBLE_EQ(last, 1.08);
    EXPECT_EQ(m_Pool.CountReadyFrames(), 3u);
}

TEST_F(VideoFramePoolTest, AReadyFrameBehindOneBeingDecodedIsNotConsidered)
{
    Decode(1.0);
    m_Pool.AcquireFreeFrame(); // being decoded
    Decode(1.1);
    double first = 0, last = 0;
    EXPECT_DOUBLE_EQ(m_Pool.FindFrameForTime(2.0, first, last)->m_Time, 1.0);
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_NE(m_Pool.AcquireFreeFrame(), nullptr);
    EXPECT_EQ(m_Pool.AcquireFreeFrame(), nullptr) << "all four claimed";
}

TEST_F(VideoFramePoolTest, AKeptFrameWaitsForTheRenderThreadAndAReclaim)
{
    DeferringDevice device;
    SetGfxDevice(&device);
    VideoClipImage* a = Decode(1.0);
    VideoClipImage* b = Decode(2.0);
    Decode(3.0);
    Decode(4.0);
    m_Pool.ReleaseFramesUpTo(*b, true);
    EXPECT_FALSE(a->m_InUse) << "frames before the kept one are free at once";
    EXPECT_EQ(m_Pool.AcquireFreeFrame(), a);
    EXPECT_EQ(m_Pool.AcquireFreeFrame(), nullptr) << "the kept frame is not handed out";
    device.RunPending();
    EXPECT_EQ(m_Pool.AcquireFreeFrame(), nullptr) << "not before a reclaim";
    double first = 0, last = 0;
    m_Pool.FindFrameForTime(5.0, first, last);
    EXPECT_EQ(m_Pool.AcquireFreeFrame(), b);
    SetGfxDevice(nullptr);
}

TEST(VideoFramePoolLifetimeTest, AKeptFramesCallbackRunsSafelyAfterItsPoolIsGone)
{
    DeferringDevice device;
    SetGfxDevice(&device);
    auto pool = std::make_unique<VideoFramePool>();
    pool->Allocate(2, {true, 0, true, 8, 4});
    VideoClipImage* kept = pool->AcquireFreeFrame();
    kept->m_Ready = true;
    pool->ReleaseFramesUpTo(*kept, true);
    pool.reset();
    ASSERT_EQ(device.pending.size(), 3u) << "clear the kept frame, then destroy both lists";
    device.RunPending();
    SetGfxDevice(nullptr);
}

TEST_F(VideoFramePoolTest, RebaseDropsFramesPastTheWrapAndKeepsTheLoopOffsetThen)
{
    m_Pool.AddLoopTimeOffset(10.0f);
    m_Pool.AddLoopTimeOffset(0.5f);
    EXPECT_FLOAT_EQ(m_Pool.GetLoopTimeOffset(), 10.5f);
    VideoClipImage* before = Decode(9.0);
    VideoClipImage* after = Decode(0.1);
    after->m_TimeOffset = 10.0;
    m_Pool.RebaseOffsets();
    EXPECT_TRUE(before->m_Ready);
    EXPECT_EQ(before->m_TimeOffset, 0.0);
    EXPECT_FALSE(after->m_Ready || after->m_InUse);
    EXPECT_FLOAT_EQ(m_Pool.GetLoopTimeOffset(), 10.5f);

    after = Decode(0.2);
    after->m_TimeOffset = 0.0;
    m_Pool.RebaseOffsets();
    EXPECT_TRUE(after->m_Ready);
    EXPECT_FLOAT_EQ(m_Pool.GetLoopTimeOffset(), 0.0f) << "all equal: nothing dropped";
}

TEST_F(VideoFramePoolTest, DestroyingWaitsForTheRenderThreadWhenADeviceExists)
{
    DeferringDevice device;
    SetGfxDevice(&device);
    m_Pool.DestroyAllFrames();
    EXPECT_EQ(m_Pool.AcquireFreeFrame(), nullptr);
    EXPECT_EQ(device.pending.size(), 1u);
    device.RunPending();
    SetGfxDevice(nullptr);
}
TEST_F(VideoFramePoolTest, UploadWritesEachPresentPlaneIntoItsTexture)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    VideoClipImage* frame = Decode(1.0);
    std::vector<Texture2D*> textures;
    for (auto [width, height] : {std::pair{8, 4}, std::pair{4, 2}, std::pair{4, 2}})
    {
        Texture2D* texture = NewObject<Texture2D>();
        ASSERT_TRUE(texture->InitStorage(width, height, kTexFormatAlpha8, kTexCreateExternal, 1, 1));
        textures.push_back(texture);
    }
    device.ClearTrace();
    m_Pool.UploadPlanes(*frame, textures[0], textures[1], nullptr);
    const std::vector<std::string> uploads = device.TraceOf({"UploadTexture2D"});
    ASSERT_EQ(uploads.size(), 2u) << "no V texture given";
    EXPECT_NE(uploads[0].find(std::to_string(textures[0]->GetTextureID())), std::string::npos) << uploads[0];
    EXPECT_NE(uploads[1].find(std::to_string(textures[1]->GetTextureID())), std::string::npos) << uploads[1];
    m_Pool.UploadPlanes(*frame, nullptr, nullptr, textures[2]);
    EXPECT_EQ(device.TraceOf({"UploadTexture2D"}).size(), 3u);
    for (Texture2D* texture : textures)
        DestroyObject(texture);
    SetGfxDevice(nullptr);
}
} // namespace
