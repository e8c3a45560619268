#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include "platform/linux/audio/AudioClock.h"
#include <vector>
#include "platform/linux/audio/AudioRing.h"
#include "platform/linux/audio/AudioStream.h"
#if REDER_HAS_ALSA
#include "platform/linux/audio/AlsaDevice.h"
#include "platform/linux/audio/LiveAudioOutput.h"
#endif

namespace
{
std::vector<float> Ramp(float first, uint32_t frames, uint32_t channels)
{
    std::vector<float> samples(size_t(frames) * channels);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < channels; ++c)
            samples[size_t(f) * channels + c] = first + float(f) + 0.25f * float(c);
    return samples;
}

TEST(AudioRing, KeepsOrderAcrossTheEndAndTakesOnlyWhatFits)
{
    AudioRing ring(6, 2);   // rounded to 8 frames
    ASSERT_EQ(ring.GetCapacity(), 8u);
    std::vector<float> out(16);
    // Moves the indices near the end so the next pieces wrap.
    const std::vector<float> first = Ramp(0, 5, 2);
    ASSERT_EQ(ring.Write(first.data(), 5), 5u);
    ASSERT_EQ(ring.Read(out.data(), 5), 5u);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 10), first);

    const std::vector<float> second = Ramp(100, 10, 2);
    EXPECT_EQ(ring.Write(second.data(), 10), 8u) << "a full ring takes nothing more";
    EXPECT_EQ(ring.Write(second.data(), 1), 0u);
    EXPECT_EQ(ring.GetAvailable(), 8u);
    EXPECT_EQ(ring.Skip(2), 2u);
    ASSERT_EQ(ring.Read(out.data(), 16), 6u);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 12), std::vector<float>(second.begin() + 4, second.begin() + 16));
    EXPECT_EQ(ring.Read(out.data(), 1), 0u);

    ring.Write(second.data(), 3);
    ring.Clear();
    EXPECT_EQ(ring.GetAvailable(), 0u);
}

TEST(AudioRing, OneProducerAndOneConsumerSeeEveryFrameInOrder)
{
    AudioRing ring(64, 1);
    constexpr uint32_t kFrames = 200000;
    std::thread producer([&] {
        uint32_t next = 0;
        while (next < kFrames)
        {
            float chunk[37];
            const uint32_t count = std::min<uint32_t>(37, kFrames - next);
            for (uint32_t i = 0; i < count; ++i)
                chunk[i] = float(next + i);
            uint32_t taken = 0;
            while (taken < count)
                taken += ring.Write(chunk + taken, count - taken);
            next += count;
        }
    });
    uint32_t expected = 0;
    bool inOrder = true;
    while (expected < kFrames)
    {
        float chunk[23];
        const uint32_t got = ring.Read(chunk, 23);
        for (uint32_t i = 0; i < got; ++i)
            inOrder = inOrder && chunk[i] == float(expected + i);
        expected += got;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
}

// A sink without a clock of its own: it keeps what it is given.
class RecordingDevice final : public AudioDevice
{
public:
    struct Shared
    {
        std::mutex mutex;
        std::vector<float> samples;
        std::atomic<int> stops{0};
        std::atomic<int> writesLeft{-1};   // -1: never fails
    };
    explicit RecordingDevice(Shared& shared) : m_Shared(shared) {}
    bool Write(const float* frames, uint32_t count) override
    {
        if (m_Shared.writesLeft.load() == 0)
            return false;
        if (m_Shared.writesLeft.load() > 0)
            --m_Shared.writesLeft;
        std::lock_guard<std::mutex> lock(m_Shared.mutex);
        m_Shared.samples.insert(m_Shared.samples.end(), frames, frames + count * 2);
        return true;
    }
    uint32_t GetDelay() override { return 0; }
    void Stop() override { ++m_Shared.stops; }

private:
    Shared& m_Shared;
};

AudioStreamFormat SmallFormat()
{
    AudioStreamFormat format;
    format.rate = 48000;
    format.channels = 2;
    format.periodFrames = 48;    // 1 ms
    format.targetFrames = 240;   // 5 ms, and two frames' feed
    return format;
}

// Time that moves only when the test says: each step waits until the stream's thread has done
// what was due and sleeps again, so what it plays depends on the steps alone. The wait's deadline
// only catches a hang.
class SteppedClock final : public AudioClock
{
public:
    uint64_t Now() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Now;
    }
    void SleepUntil(uint64_t nanoseconds) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Sleeping = true;
        m_SleepUntil = nanoseconds;
        m_Changed.notify_all();
        m_Changed.wait(lock, [&] { return m_WakePending || m_Now >= nanoseconds; });
        m_WakePending = false;
        m_Sleeping = false;
        m_Changed.notify_all();
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_WakePending = true;
        m_Changed.notify_all();
    }
    // Waits until the stream's thread sleeps past now.
    bool Settle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_Sleeping && !m_WakePending && m_SleepUntil > m_Now; });
    }
    // Moves time on to `nanoseconds` a millisecond (a period of SmallFormat) at a time.
    void AdvanceTo(uint64_t nanoseconds)
    {
        while (Now() < nanoseconds)
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Now = std::min(m_Now + kStep, nanoseconds);
                m_Changed.notify_all();
            }
            ASSERT_TRUE(Settle()) << "the stream's thread hangs";
        }
    }
    void Advance(uint64_t nanoseconds) { AdvanceTo(Now() + nanoseconds); }
    // Steps until `done` holds, for at most `limit` of the stream's time.
    bool AdvanceUntil(const std::function<bool()>& done, uint64_t limit = 2000000000ull)
    {
        const uint64_t end = Now() + limit;
        while (!done() && Now() < end)
            Advance(kStep);
        return done();
    }

    static constexpr uint64_t kStep = 1000000;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    uint64_t m_Now = 1000000000ull;
    uint64_t m_SleepUntil = 0;
    bool m_Sleeping = false;
    bool m_WakePending = false;
};

uint64_t FramesToNanoseconds(uint64_t frames) { return frames * 1000000000ull / 48000; }

// Feeds a ramp of `frames` at the rate, in pieces of `piece` frames, one a frame of a game.
void FeedAtTheRate(AudioStream& stream, SteppedClock& clock, float first, uint32_t frames, uint32_t piece = 240)
{
    const uint64_t start = clock.Now();
    for (uint32_t fed = 0; fed < frames; fed += piece)
    {
        const std::vector<float> samples = Ramp(first + float(fed), piece, 2);
        stream.Feed(samples.data(), piece);
        clock.AdvanceTo(start + FramesToNanoseconds(fed + piece));
    }
}

// A stream over the recording sink on the stepped clock, its thread asleep before the test goes on.
struct SteppedStream
{
    explicit SteppedStream(RecordingDevice::Shared& shared, AudioStreamFormat format = SmallFormat())
        : stream(std::make_unique<RecordingDevice>(shared), format, &clock)
    {
        EXPECT_TRUE(clock.Settle());
    }
    SteppedClock clock;
    AudioStream stream;
};

TEST(AudioStream, PlaysWhatItIsFedInOrderAfterFillingTheTarget)
{
    RecordingDevice::Shared shared;
    SteppedStream stepped(shared);
    AudioStream& stream = stepped.stream;
    SteppedClock& clock = stepped.clock;
    EXPECT_EQ(stream.GetPlayedFrames(), 0u) << "an unclocked sink hears nothing before the ring is filled";
    FeedAtTheRate(stream, clock, 0, 4800);   // 100 ms
    ASSERT_TRUE(clock.AdvanceUntil([&] { return stream.GetPlayedFrames() >= 4800; }));

    std::lock_guard<std::mutex> lock(shared.mutex);
    // Up to the end of what was fed the sink heard the ramp without gaps; after it, silence.
    size_t firstFed = 0;
    while (firstFed < shared.samples.size() && shared.samples[firstFed] == 0.0f && shared.samples[firstFed + 1] == 0.0f)
        firstFed += 2;
    EXPECT_EQ(firstFed, 0u);
    for (uint32_t f = 0; f < 4800; ++f)
    {
        ASSERT_EQ(shared.samples[size_t(f) * 2], float(f)) << "frame " << f;
        ASSERT_EQ(shared.samples[size_t(f) * 2 + 1], float(f) + 0.25f);
    }
}

TEST(AudioStream, CountsUnderrunsAndRefillsBeforePlayingAgain)
{
    RecordingDevice::Shared shared;
    SteppedStream stepped(shared);
    AudioStream& stream = stepped.stream;
    SteppedClock& clock = stepped.clock;
    FeedAtTheRate(stream, clock, 1, 960);
    // Nothing more is fed: the period that finds the ring empty is played as silence and counted.
    ASSERT_TRUE(clock.AdvanceUntil([&] { return stream.GetPlayedFrames() >= 960 + 48; }));
    EXPECT_EQ(stream.TakeUnderrunFrames(), 48u);
    // A short feed below the target waits in the ring.
    const uint64_t played = stream.GetPlayedFrames();
    const std::vector<float> few = Ramp(5000, 100, 2);
    stream.Feed(few.data(), 100);
    clock.Advance(20000000);
    EXPECT_EQ(stream.GetPlayedFrames(), played) << "an unclocked sink is not given silence while the ring refills";
    EXPECT_EQ(stream.TakeUnderrunFrames(), 0u);
}

// A game at 15 frames a second mixes 3200 frames at once: the stream waits for two of them
// before it plays, then hears every frame fed, in order, without an under-run; a stall does not
// count as the game's rate, and a game fast again gets its shallower target back.
TEST(AudioStream, ASlowGameFillsTwoOfItsFramesFirstAndNothingFedIsDropped)
{
    RecordingDevice::Shared shared;
    SteppedStream stepped(shared);
    AudioStream& stream = stepped.stream;
    SteppedClock& clock = stepped.clock;
    FeedAtTheRate(stream, clock, 0, 3200, 3200);
    EXPECT_EQ(stream.GetTargetFrames(), 240u + 2 * 3200);
    EXPECT_EQ(stream.GetPlayedFrames(), 0u) << "one frame's mix is not enough to start on";
    FeedAtTheRate(stream, clock, 3200, 3200 * 9, 3200);
    ASSERT_TRUE(clock.AdvanceUntil([&] { return stream.GetPlayedFrames() >= 3200 * 10 - 240 - 2 * 3200; }));
    EXPECT_EQ(stream.TakeUnderrunFrames(), 0u);
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        size_t gaps = 0;
        for (size_t f = 0; f < shared.samples.size() / 2; ++f)
            gaps += shared.samples[f * 2] != float(f);
        EXPECT_EQ(gaps, 0u) << "every frame fed is heard in order";
    }

    // A stall (a load) mixes half a second at once: it is not taken for the game's rate.
    const std::vector<float> stall = Ramp(0, 24000, 2);
    stream.Feed(stall.data(), 24000);
    EXPECT_EQ(stream.GetTargetFrames(), 240u + 2 * 3200);
    // Once the game is fast again, the target follows it within 32 frames.
    FeedAtTheRate(stream, clock, 0, 240 * 34);
    EXPECT_EQ(stream.GetTargetFrames(), 240u + 2 * 240);
}

// A feed that stops falls to silence over 2 ms and rises again from where it fell when the
// feed comes back: no step between two samples is larger than the fades' own.
TEST(AudioStream, AnUnderrunFadesOutAndPlayingAgainFadesIn)
{
    RecordingDevice::Shared shared;
    SteppedStream stepped(shared);
    AudioStream& stream = stepped.stream;
    SteppedClock& clock = stepped.clock;
    const auto feedLevel = [&](uint32_t frames) {
        const std::vector<float> level(200 * 2, 0.5f);
        const uint64_t start = clock.Now();
        for (uint32_t fed = 0; fed < frames; fed += 200)
        {
            stream.Feed(level.data(), 200);
            clock.AdvanceTo(start + FramesToNanoseconds(fed + 200));
        }
    };
    feedLevel(1000);   // no whole number of periods: the last one is cut short
    ASSERT_TRUE(clock.AdvanceUntil([&] { return stream.GetPlayedFrames() >= 1008; }));
    feedLevel(1000);
    // Playing again starts on the target (240 and two pieces of 200) and runs dry once more.
    ASSERT_TRUE(clock.AdvanceUntil([&] { return stream.GetPlayedFrames() >= 1008 + 672; }));
    EXPECT_GT(stream.TakeUnderrunFrames(), 0u);

    std::lock_guard<std::mutex> lock(shared.mutex);
    float largestStep = 0, lowest = 0.5f;
    for (size_t f = 1; f < 1008 + 672; ++f)
    {
        largestStep = std::max(largestStep, std::abs(shared.samples[f * 2] - shared.samples[(f - 1) * 2]));
        lowest = std::min(lowest, shared.samples[f * 2]);
    }
    EXPECT_LT(lowest, 0.5f) << "the gap is heard as a dip";
    EXPECT_LE(largestStep, 0.5f / 96 * 1.01f) << "a step of more than the fade's is a click";
}

TEST(AudioStream, PauseStopsTheDeviceAndDropsTheFeed)
{
    RecordingDevice::Shared shared;
    SteppedStream stepped(shared);
    AudioStream& stream = stepped.stream;
    SteppedClock& clock = stepped.clock;
    FeedAtTheRate(stream, clock, 1, 960);
    stream.SetPaused(true);
    ASSERT_TRUE(clock.Settle());
    ASSERT_GT(shared.stops.load(), 0);
    const uint64_t played = stream.GetPlayedFrames();
    const std::vector<float> fed = Ramp(9000, 960, 2);
    stream.Feed(fed.data(), 960);
    clock.Advance(20000000);
    EXPECT_EQ(stream.GetPlayedFrames(), played);

    stream.SetPaused(false);
    ASSERT_TRUE(clock.Settle());
    FeedAtTheRate(stream, clock, 20000, 960);
    ASSERT_TRUE(clock.AdvanceUntil([&] { return stream.GetPlayedFrames() >= played + 960; }));
    std::lock_guard<std::mutex> lock(shared.mutex);
    const auto resumed = std::find(shared.samples.begin() + ptrdiff_t(played * 2), shared.samples.end(), 20000.0f);
    EXPECT_NE(resumed, shared.samples.end()) << "playing again starts from the new feed";
    EXPECT_EQ(std::find(shared.samples.begin(), shared.samples.end(), 9000.0f), shared.samples.end()) << "what came while paused is dropped";
}

TEST(AudioStream, AFailedDeviceLeavesTheFeedHarmless)
{
    RecordingDevice::Shared shared;
    shared.writesLeft = 2;
    SteppedStream stepped(shared);
    AudioStream& stream = stepped.stream;
    SteppedClock& clock = stepped.clock;
    FeedAtTheRate(stream, clock, 1, 960);
    ASSERT_TRUE(clock.AdvanceUntil([&] { return !stream.IsWorking(); }));
    const std::vector<float> more = Ramp(1, 4800, 2);
    stream.Feed(more.data(), 4800);
    EXPECT_EQ(stream.GetPlayedFrames(), 96u);
}

#if REDER_HAS_ALSA
// ALSA's file plugin over its null sink: what the device is given lands in a raw file.
class AlsaFileTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string config = testing::TempDir() + "/alsa-device.conf";
        std::ofstream(config) << "pcm.!default { type file slave { pcm { type null } } file \"" << RawPath() << "\" format \"raw\" }\n";
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    }
    static std::string RawPath() { return testing::TempDir() + "/alsa-device.raw"; }
    static std::vector<int16_t> Heard()
    {
        std::ifstream in(RawPath(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
};

TEST_F(AlsaFileTest, TheDeviceWritesSixteenBitFramesAndAMissingOneIsRefused)
{
    AudioStreamFormat format;
    format.periodFrames = 240;
    std::string error;
    std::unique_ptr<AlsaDevice> device = AlsaDevice::Open("default", format, error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_GT(format.periodFrames, 0u);
    const float frames[] = {0.5f, -0.5f, 1.5f, -1.5f, 0.0f, 0.25f};
    ASSERT_TRUE(device->Write(frames, 3));
    EXPECT_EQ(device->GetDelay(), 0u) << "the null sink plays at once";
    device.reset();
    EXPECT_EQ(Heard(), (std::vector<int16_t>{16384, -16384, 32767, -32767, 0, 8192}));

    error.clear();
    EXPECT_EQ(AlsaDevice::Open("no-such-device", format, error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// The kit's live output: what comes while the application is inactive is never heard.
TEST_F(AlsaFileTest, TheLiveOutputPlaysTheFeedAndNothingWhilePaused)
{
    SteppedClock clock;
    std::unique_ptr<fmodstandin::Output> output = MakeLiveAudioOutput("default", &clock);
    ASSERT_EQ(output->Open(48000, 2), FMOD_OK);
    ASSERT_TRUE(clock.Settle());
    auto feed = [&](float value, uint32_t frames) {
        const std::vector<float> piece(960 * 2, value);
        const uint64_t start = clock.Now();
        for (uint32_t fed = 0; fed < frames; fed += 960)
        {
            output->Write(piece.data(), 960, 2);
            clock.AdvanceTo(start + FramesToNanoseconds(fed + 960));
        }
    };
    feed(0.25f, 9600);
    SetLiveAudioPaused(true);
    ASSERT_TRUE(clock.Settle());
    feed(0.75f, 2880);
    SetLiveAudioPaused(false);
    ASSERT_TRUE(clock.Settle());
    feed(0.5f, 9600);
    clock.Advance(40000000);
    output->Close();

    const std::vector<int16_t> heard = Heard();
    auto count = [&](int16_t value) { return std::count(heard.begin(), heard.end(), value); };
    EXPECT_GT(count(8192), 2 * 2400);
    EXPECT_EQ(count(24575), 0) << "fed while paused";
    EXPECT_GT(count(16384), 2 * 2400) << "fed after resuming";
}
#endif
} // namespace
