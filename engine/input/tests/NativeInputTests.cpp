#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#include "engine/input/NativeInput.h"

namespace
{
struct CapturedInputEvents
{
    std::vector<std::vector<uint8_t>> events;
};
CapturedInputEvents s_CapturedInputEvents;

void CaptureInputEvents(const uint8_t* data, size_t size, uint32_t count)
{
    size_t offset = 0;
    for (uint32_t i = 0; i < count && offset + 8 <= size; ++i)
    {
        uint16_t eventSize = 0;
        std::memcpy(&eventSize, data + offset + kInputEventSizeOffset, 2);
        s_CapturedInputEvents.events.emplace_back(data + offset, data + offset + eventSize);
        offset = (offset + eventSize + 3) & ~size_t(3);
    }
}

template<class T>
T ReadEventField(const std::vector<uint8_t>& event, size_t offset)
{
    T value{};
    std::memcpy(&value, event.data() + offset, sizeof(T));
    return value;
}

class NativeInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetNativeInput();
        s_CapturedInputEvents.events.clear();
        SetInputEventConsumer(&CaptureInputEvents);
    }
    void TearDown() override { ResetNativeInput(); }
};

TEST_F(NativeInputTest, ALargeStateGoesOutAsPartialStates)
{
    const uint16_t device = RegisterInputDevice("{}", nullptr);
    InputEventBytes state = InputEventBytes::State(InputFourCC("IGC "), device, 2.5, 2000 - kInputStateEventHeaderSize);
    for (size_t i = kInputStateEventHeaderSize; i < state.Size(); ++i)
        state.Data()[i] = uint8_t(i);
    EXPECT_TRUE(QueueInputEvent(state));
    FlushInputEvents();
    ASSERT_EQ(s_CapturedInputEvents.events.size(), 2u);
    const std::vector<uint8_t>& first = s_CapturedInputEvents.events[0];
    const std::vector<uint8_t>& second = s_CapturedInputEvents.events[1];
    EXPECT_EQ(std::memcmp(first.data(), "ATLD", 4), 0) << "'DLTA' is stored as a 32-bit value";
    EXPECT_EQ(first.size(), 1024u);
    EXPECT_EQ(ReadEventField<uint32_t>(first, 24), 0u);
    EXPECT_EQ(second.size(), 1008u);
    EXPECT_EQ(ReadEventField<uint32_t>(second, 24), 996u);
    EXPECT_EQ(ReadEventField<uint32_t>(second, 20), InputFourCC("IGC "));
    EXPECT_EQ(ReadEventField<double>(second, 12), 2.5);
    EXPECT_EQ(second[28], uint8_t(24 + 996));
    EXPECT_EQ(ReadEventField<uint32_t>(second, 8), ReadEventField<uint32_t>(first, 8) + 1) << "event IDs count up";
}

TEST_F(NativeInputTest, EventsOutsideTheSizeLimitsAreRefused)
{
    EXPECT_FALSE(QueueInputEvent(InputEventBytes(InputFourCC("TEXT"), 1, 0, 4)));
    EXPECT_FALSE(QueueInputEvent(InputEventBytes(InputFourCC("TEXT"), 1, 0, 1025)));
    EXPECT_FALSE(QueueDeviceEvent(InputFourCC("DREM"), 1, 0)) << "no device 1 yet";
    EXPECT_EQ(GetQueuedInputEventCount(), 0u);
}

TEST_F(NativeInputTest, WithoutAConsumerTheFrameEndDropsTheEvents)
{
    SetInputEventConsumer(nullptr);
    const uint16_t device = RegisterInputDevice("{}", nullptr);
    for (int i = 0; i < 100; ++i)
        QueueTextEvent(InputFourCC("TEXT"), device, 'a', 1.0);
    EXPECT_EQ(GetQueuedInputEventCount(), 100u);
    FlushInputEvents();
    EXPECT_EQ(GetQueuedInputEventCount(), 0u);
}

TEST_F(NativeInputTest, OtherThreadsQueueIntoTheRingUntilItIsFull)
{
    const uint16_t device = RegisterInputDevice("{}", nullptr);
    int accepted = 0;
    std::thread worker([&] {
        for (int i = 0; i < 400; ++i)
            accepted += QueueTextEvent(InputFourCC("TEXT"), device, uint32_t('0' + i % 10), 1.0) ? 1 : 0;
    });
    worker.join();
    EXPECT_EQ(accepted, int(kInputRingBufferSize / 24));
    FlushInputEvents();
    ASSERT_EQ(s_CapturedInputEvents.events.size(), size_t(accepted));
    EXPECT_EQ(ReadEventField<uint32_t>(s_CapturedInputEvents.events[1], 20), uint32_t('1'));
}

TEST_F(NativeInputTest, DevicesGetRisingIdsAndRemovalQueuesDrem)
{
    EXPECT_EQ(RegisterInputDevice("{\"type\":\"Keyboard\"}", nullptr), 1);
    EXPECT_EQ(RegisterInputDevice("{\"type\":\"Touchscreen\"}", nullptr), 2);
    EXPECT_EQ(GetInputDeviceDescription(2), "{\"type\":\"Touchscreen\"}");
    RemoveInputDevice(1, 4.0);
    FlushInputEvents();
    ASSERT_EQ(s_CapturedInputEvents.events.size(), 1u);
    EXPECT_EQ(ReadEventField<uint32_t>(s_CapturedInputEvents.events[0], 0), InputFourCC("DREM"));
    EXPECT_EQ(ReadEventField<uint16_t>(s_CapturedInputEvents.events[0], 6), 1);
    EXPECT_EQ(RegisterInputDevice("{}", nullptr), 3) << "IDs are never reused";
}

// Counts its polls from the polling thread and wakes the test on each.
class PolledInputDevice final : public InputDeviceCallbacks
{
public:
    explicit PolledInputDevice(int needsPolling) : m_NeedsPolling(needsPolling) {}
    int64_t HandleCommand(uint32_t, void*, int32_t) override { return -1; }
    int NeedsPolling() override { return m_NeedsPolling; }
    void Poll() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++polls;
        polled.notify_all();
    }
    bool WaitForPolls(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return polled.wait_for(lock, std::chrono::seconds(10), [&] { return polls >= count; });
    }
    int Polls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return polls;
    }

    std::mutex mutex;
    std::condition_variable polled;
    int polls = 0;

private:
    int m_NeedsPolling;
};

TEST_F(NativeInputTest, OnlyDevicesThatAskArePolledAndARemovedOneNoMore)
{
    PolledInputDevice quiet(0), removed(1), kept(1);
    RegisterInputDevice("{}", &quiet);
    const uint16_t removedId = RegisterInputDevice("{}", &removed);
    RegisterInputDevice("{}", &kept);
    ASSERT_TRUE(removed.WaitForPolls(1));
    RemoveInputDevice(removedId, 1.0);
    const int pollsAtRemoval = removed.Polls();
    // Two further passes of the thread, each after the removal returned.
    const int keptNow = kept.Polls();
    ASSERT_TRUE(kept.WaitForPolls(keptNow + 2));
    EXPECT_EQ(removed.Polls(), pollsAtRemoval);
    EXPECT_EQ(quiet.Polls(), 0);
    ShutdownNativeInput();
}
} // namespace
