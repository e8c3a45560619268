// A sample provider carries interleaved float frames from a producer that does not run in step
// with the mixer (the video player's decoder) to one voice: a one-producer, one-consumer lock-free
// ring of one second of audio. The consumer hides underruns and skips with 64-frame fades and can
// fill what it cannot deliver with silence. Providers live in a registry by 32-bit identifier
// (never 0); holders keep counted references.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>
#include "engine/core/memory/StlAllocator.h"
#include "engine/scripting/ManagedThreadScope.h"

namespace System
{
class Object;
}

class AudioSampleProvider
{
public:

    AudioSampleProvider(uint16_t channelCount, uint32_t sampleRate, uint32_t id);
    ~AudioSampleProvider() { SetScriptingObject(nullptr); }
    AudioSampleProvider(const AudioSampleProvider&) = delete;
    AudioSampleProvider& operator=(const AudioSampleProvider&) = delete;

    // The registry: any thread.
    static uint32_t Create(uint16_t channelCount, uint32_t sampleRate);
    static bool Destroy(uint32_t id);
    // False (holder unchanged) for an identifier that is not registered.
    static bool Acquire(uint32_t id, std::shared_ptr<AudioSampleProvider>& holder);
    // Tests: the identifier counter's next value is counter + 1 (0 skipped).
    static void SetNextIdentifierForTests(uint32_t counter);

    // Producer side.
    uint32_t QueueSampleFrames(const float* data, uint32_t frameCount);
    // The whole array: its element count over the channel count in frames (none without channels).
    uint32_t QueueSampleFrames(const std::vector<float>& samples);
    uint32_t GetFreeSampleFrameCount() const;
    uint32_t GetAvailableSampleFrameCount() const;
    void SkipSampleFrames(int32_t frames) { m_SkipFrameCount.fetch_add(frames); }
    void SkipAvailableSampleFrames();

    // Settings (main thread).
    void SetAccepting(bool accepting) { m_Accepting = accepting; }
    bool IsAccepting() const { return m_Accepting; }
    void SetPlaying(bool playing) { m_Playing = playing; }
    bool IsPlaying() const { return m_Playing; }
    // A negative speed is ignored; above 1 the reader cuts with crossfades, below 1 it repeats
    // pieces of what it read with crossfades.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetSilenceFill(bool fill);
    uint32_t GetSampleRate() const { return m_SampleRate; }
    uint16_t GetChannelCount() const { return m_ChannelCount; }
    uint32_t GetId() const { return m_Id; }
    void SetFreeSampleFrameCountLowThreshold(uint32_t frames) { m_FreeSampleFrameCountLowThreshold = frames; }
    // The managed provider the events go to (weakly held); null detaches it.
    void SetScriptingObject(System::Object* object);
    // "InvokeSampleFramesAvailable" is sent only when enabled; overflows are always sent.
    void SetEnableSampleFramesAvailableEvents(bool enable) { m_EnableSampleFramesAvailableEvents = enable; }

    // Consumer side: fills out (its size is the samples wanted); returns the frames written from
    // its start.
    uint32_t ConsumeSampleFrames(float* out, uint32_t samples);

private:
    // Calls the managed provider's method of the lookup slot with the frame count.
    void InvokeManaged(std::optional<ManagedThreadScope>& scope, int32_t slot, uint32_t frames);
    uint32_t ReadRing(float* out, uint32_t samples);
    // The samples delivered into out for `samples` wanted, at the provider's speed.
    uint32_t SpeedRead(float* out, uint32_t samples);
    // Slower: the history's recent blocks are played with repeats crossfaded in; a pass that can
    // add nothing ends the delivery early.
    uint32_t SlowRead(float* out, uint32_t samples, uint64_t input);
    // out[i] fades from its own value to in[i] over the samples.
    void Crossfade(float* out, const float* in, uint32_t samples) const;
    // count samples from `distance` back from the newest sample of the history (1: the newest).
    void CopyFromHistory(float* out, uint64_t distance, uint64_t count) const;
    void ClearHistory();
    uint64_t NextRandom();
    uint32_t DropRing(uint32_t samples);
    uint64_t Buffered() const;
    void FadeOut(float* samples, uint32_t count);
    void FadeIn(float* samples, uint32_t count);

    uint32_t m_Id;
    uint16_t m_ChannelCount;
    uint32_t m_SampleRate;
    uint32_t m_FreeSampleFrameCountLowThreshold = 0;
    uint32_t m_LastNotifiedThreshold = 0;
    uint32_t m_ScriptingObject = 0;   // weak handle
    ManagedDomain* m_ScriptingDomain = nullptr;
    bool m_EnableSampleFramesAvailableEvents = false;
    std::atomic<int32_t> m_SkipFrameCount{0};
    // The consumer's and the producer's counts on lines of their own: neither thread's writes
    // evict the other's.
    alignas(64) std::atomic<uint64_t> m_ReadCount{0};
    alignas(64) std::atomic<uint64_t> m_WriteCount{0};
    std::vector<float, stl_allocator<float, kMemAudioId>> m_RingBuffer;
    bool m_SilenceFill = false;
    // The edge fades: silent until a faded-in start, again after a faded-out end.
    struct
    {
        bool silent = true;
    } m_Fader;
    bool m_Accepting = true;
    bool m_Playing = true;
    float m_Speed = 1.0f;
    uint32_t m_RandomState = 0;
    std::vector<float> m_Block;
    std::deque<std::vector<float>> m_History;   // recently read blocks, oldest first
    uint64_t m_HistoryTotal = 0;
    uint64_t m_ReadDistance = 0;                 // the next sample, back from the history's newest
    std::vector<float> m_Scratch;
};
