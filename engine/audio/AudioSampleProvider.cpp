#include "engine/audio/AudioSampleProvider.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
constexpr uint32_t kFadeFrames = 64;

struct ProviderRegistry
{
    std::shared_mutex lock;
    std::map<uint32_t, std::shared_ptr<AudioSampleProvider>> providers;
    uint32_t counter = 0;
};

ProviderRegistry& ProviderRegistryInstance()
{
    static ProviderRegistry s_Registry;
    return s_Registry;
}

// T[i] = 0.5 - 0.5 cos(i pi / 64), T[64] = 1; read between entries by linear interpolation.
const float* FadeTable()
{
    static const std::vector<float> s_Table = [] {
        std::vector<float> table(65);
        for (int i = 0; i < 64; ++i)
            table[size_t(i)] = 0.5f - 0.5f * std::cos(float(i) * 0.049087387f);
        table[64] = 1.0f;
        return table;
    }();
    return s_Table.data();
}

float Fade(float x)
{
    const float* table = FadeTable();
    int index = x < 0.0f ? 0 : std::min(int(x), 63);
    float fraction = std::clamp(x - float(index), 0.0f, 1.0f);
    return table[index] + (table[index + 1] - table[index]) * fraction;
}
} // namespace

AudioSampleProvider::AudioSampleProvider(uint16_t channelCount, uint32_t sampleRate, uint32_t id)
    : m_Id(id), m_ChannelCount(channelCount), m_SampleRate(sampleRate), m_RingBuffer(size_t(channelCount) * size_t(sampleRate))
{
}

namespace
{
// Providers live under the audio label, on 64-byte lines so that their two counts get lines of their own.
template<class T>
struct ProviderAllocator
{
    using value_type = T;
    ProviderAllocator() = default;
    template<class U>
    ProviderAllocator(const ProviderAllocator<U>&)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(REDER_MALLOC_ALIGNED(kMemAudio, count * sizeof(T), std::max<size_t>(alignof(T), 64))); }
    void deallocate(T* pointer, size_t) { REDER_FREE(kMemAudio, pointer); }
    template<class U>
    bool operator==(const ProviderAllocator<U>&) const
    {
        return true;
    }
};
} // namespace

uint32_t AudioSampleProvider::Create(uint16_t channelCount, uint32_t sampleRate)
{
    ProviderRegistry& registry = ProviderRegistryInstance();
    std::unique_lock<std::shared_mutex> lock(registry.lock);
    // Identifiers are never 0: after 4294967295 comes 1.
    uint32_t id = ++registry.counter;
    if (id == 0)
        id = ++registry.counter;
    registry.providers[id] = std::allocate_shared<AudioSampleProvider>(ProviderAllocator<AudioSampleProvider>(), channelCount, sampleRate, id);
    return id;
}

bool AudioSampleProvider::Destroy(uint32_t id)
{
    ProviderRegistry& registry = ProviderRegistryInstance();
    std::unique_lock<std::shared_mutex> lock(registry.lock);
    return registry.providers.erase(id) != 0;
}

bool AudioSampleProvider::Acquire(uint32_t id, std::shared_ptr<AudioSampleProvider>& holder)
{
    ProviderRegistry& registry = ProviderRegistryInstance();
    std::shared_lock<std::shared_mutex> lock(registry.lock);
    auto found = registry.providers.find(id);
    if (found == registry.providers.end())
        return false;
    holder = found->second;
    return true;
}

void AudioSampleProvider::SetNextIdentifierForTests(uint32_t counter)
{
    std::unique_lock<std::shared_mutex> lock(ProviderRegistryInstance().lock);
    ProviderRegistryInstance().counter = counter;
}

uint64_t AudioSampleProvider::Buffered() const
{
    return m_WriteCount.load(std::memory_order_acquire) - m_ReadCount.load(std::memory_order_acquire);
}

uint32_t AudioSampleProvider::GetFreeSampleFrameCount() const
{
    if (m_ChannelCount == 0)
        return 0;
    return uint32_t((m_RingBuffer.size() - Buffered()) / m_ChannelCount);
}

uint32_t AudioSampleProvider::GetAvailableSampleFrameCount() const
{
    return m_ChannelCount == 0 ? 0 : uint32_t(Buffered() / m_ChannelCount);
}

void AudioSampleProvider::SkipAvailableSampleFrames()
{
    if (m_ChannelCount == 0)
        return;
    int32_t expected = m_SkipFrameCount.load();
    while (!m_SkipFrameCount.compare_exchange_weak(expected, int32_t(std::min<uint32_t>(GetAvailableSampleFrameCount(), INT32_MAX))))
    {
    }
}

void AudioSampleProvider::SetSpeed(float speed)
{
    if (speed >= 0.0f)
        m_Speed = speed;
}

void AudioSampleProvider::SetSilenceFill(bool fill)
{
    if (fill != m_SilenceFill)
        m_Fader.silent = true;
    m_SilenceFill = fill;
}

uint32_t AudioSampleProvider::QueueSampleFrames(const std::vector<float>& samples)
{
    if (m_ChannelCount == 0)
        return 0;
    return QueueSampleFrames(samples.data(), uint32_t(std::min<size_t>(samples.size() / m_ChannelCount, UINT32_MAX)));
}

uint32_t AudioSampleProvider::QueueSampleFrames(const float* data, uint32_t frameCount)
{
    uint64_t wanted = uint64_t(m_ChannelCount) * frameCount;
    if (data == nullptr || !m_Accepting || wanted == 0)
        return 0;
    uint32_t free = GetFreeSampleFrameCount();
    uint64_t written = 0;
    const uint64_t size = m_RingBuffer.size();
    std::optional<ManagedThreadScope> scope;
    while (written < wanted)
    {
        uint64_t writeCount = m_WriteCount.load(std::memory_order_relaxed);
        uint64_t space = size - (writeCount - m_ReadCount.load(std::memory_order_acquire));
        // A provider made at rate 0 has no ring: everything it is given overflows.
        if (space == 0)
            break;
        uint64_t position = writeCount % size;
        uint64_t count = std::min({size - position, space, wanted - written});
        if (count == 0)
            break;
        memcpy(m_RingBuffer.data() + position, data + written, size_t(count) * sizeof(float));
        m_WriteCount.fetch_add(count, std::memory_order_release);
        written += count;
    }
    uint32_t writtenFrames = uint32_t(written / m_ChannelCount);
    uint32_t freeAfter = free - writtenFrames;
    uint32_t threshold = m_FreeSampleFrameCountLowThreshold;
    if ((free > threshold && freeAfter <= threshold) || (free <= threshold && m_LastNotifiedThreshold < threshold && freeAfter <= threshold))
    {
        m_LastNotifiedThreshold = threshold;
        int64_t available = int64_t(GetAvailableSampleFrameCount()) - std::max(m_SkipFrameCount.load(), 0);
        uint32_t frames = available > 0 ? uint32_t(available) : 0;
        // The last 64 frames are held back for a fade-out.
        if (!m_Fader.silent)
            frames = frames > kFadeFrames ? frames - kFadeFrames : 0;
        if (m_EnableSampleFramesAvailableEvents)
            InvokeManaged(scope, kAudio_AudioSampleProvider_InvokeSampleFramesAvailable, frames);
    }
    if (written < wanted)
    {
        uint32_t dropped = uint32_t((wanted - written) / m_ChannelCount);
        InvokeManaged(scope, kAudio_AudioSampleProvider_InvokeSampleFramesOverflow, dropped);
        WarningString(FormatString("AudioSampleProvider buffer overflow. %u sample frames discarded.", dropped).c_str());
    }
    return writtenFrames;
}

void AudioSampleProvider::SetScriptingObject(System::Object* object)
{
    if (m_ScriptingObject != 0)
        FreeHandle(m_ScriptingObject);
    m_ScriptingObject = object != nullptr ? NewWeakHandle(object, false) : 0;
    m_ScriptingDomain = object != nullptr ? GetManagedDomain() : nullptr;
}

void AudioSampleProvider::InvokeManaged(std::optional<ManagedThreadScope>& scope, int32_t slot, uint32_t frames)
{
    System::Object* object = m_ScriptingObject != 0 ? HandleTarget(m_ScriptingObject) : nullptr;
    LookupTableSlot* table = object != nullptr ? GetAudioModuleLookupTable() : nullptr;
    ManagedMethod* method = table != nullptr ? table[slot].method : nullptr;
    if (method == nullptr)
        return;
    // The producer's thread joins the runtime for the first call of this queueing.
    if (!scope)
        scope.emplace(m_ScriptingDomain);
    ManagedMethodCall call(object, method);
    call.AddInt(int32_t(std::min<uint32_t>(frames, INT32_MAX)));
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

uint32_t AudioSampleProvider::ReadRing(float* out, uint32_t samples)
{
    const uint64_t size = m_RingBuffer.size();
    uint32_t read = 0;
    while (read < samples)
    {
        uint64_t readCount = m_ReadCount.load(std::memory_order_relaxed);
        uint64_t buffered = m_WriteCount.load(std::memory_order_acquire) - readCount;
        if (buffered == 0)
            break;
        uint64_t position = readCount % size;
        uint64_t count = std::min({size - position, buffered, uint64_t(samples - read)});
        if (count == 0)
            break;
        if (out != nullptr)
            memcpy(out + read, m_RingBuffer.data() + position, size_t(count) * sizeof(float));
        m_ReadCount.fetch_add(count, std::memory_order_release);
        read += uint32_t(count);
    }
    return read;
}

uint64_t AudioSampleProvider::NextRandom()
{
    uint64_t value = uint64_t(int64_t(int32_t(m_RandomState))) * 1103515245u + 12345u;
    m_RandomState = uint32_t(value);
    return value;
}

uint32_t AudioSampleProvider::SpeedRead(float* out, uint32_t samples)
{
    if (m_Speed == 0.0f)
        return 0;
    uint32_t frames = samples / m_ChannelCount;
    uint64_t input = uint64_t(m_ChannelCount) * uint64_t(std::floor(double(m_Speed) * double(frames)));
    if (m_Speed == 1.0f)
    {
        ClearHistory();
        m_RandomState = 0;
        return ReadRing(out, samples);
    }
    if (input == samples)
        return ReadRing(out, samples);
    if (m_Speed < 1.0f)
        return SlowRead(out, samples, input);
    // Faster: read this output's share of input, keep a random stretch of its start and its end,
    // and crossfade where they meet. The history then holds only this block, so a slower speed
    // after it repeats nothing from before it.
    ClearHistory();
    m_Block.resize(size_t(std::min<uint64_t>(input, m_RingBuffer.size())));
    uint32_t read = ReadRing(m_Block.data(), uint32_t(m_Block.size()));
    m_History.emplace_back(m_Block.begin(), m_Block.begin() + read);
    m_HistoryTotal = read;
    uint32_t delivered = std::min(samples, read);
    uint32_t overlap = std::min(delivered, uint32_t(m_ChannelCount) * uint32_t(std::floor(64.0 * (double(m_Speed) - 0.5))));
    uint64_t random = NextRandom();
    uint32_t cut = delivered == overlap ? 0 : uint32_t(m_ChannelCount) * uint32_t(random % ((delivered - overlap) / m_ChannelCount));
    memcpy(out, m_Block.data(), size_t(overlap + cut) * sizeof(float));
    const float* tail = m_Block.data() + (read - (delivered - cut));
    Crossfade(out + cut, tail, overlap);
    memcpy(out + cut + overlap, tail + overlap, size_t(delivered - cut - overlap) * sizeof(float));
    return delivered;
}

void AudioSampleProvider::Crossfade(float* out, const float* in, uint32_t samples) const
{
    uint32_t frames = samples / m_ChannelCount;
    for (uint32_t k = 0; k < frames; ++k)
    {
        float c = 63.0f - 64.0f * float(k) / float(frames);
        for (uint32_t ch = 0; ch < m_ChannelCount; ++ch)
        {
            size_t i = size_t(k) * m_ChannelCount + ch;
            out[i] = out[i] * Fade(c) + in[i] * Fade(64.0f - c);
        }
    }
}

void AudioSampleProvider::CopyFromHistory(float* out, uint64_t distance, uint64_t count) const
{
    // Distance 1 is the newest sample.
    uint64_t skip = m_HistoryTotal - distance;
    for (const std::vector<float>& block : m_History)
    {
        if (count == 0)
            return;
        if (skip >= block.size())
        {
            skip -= block.size();
            continue;
        }
        uint64_t take = std::min<uint64_t>(block.size() - skip, count);
        memcpy(out, block.data() + skip, size_t(take) * sizeof(float));
        out += take;
        count -= take;
        skip = 0;
    }
}

void AudioSampleProvider::ClearHistory()
{
    m_History.clear();
    m_HistoryTotal = 0;
    m_ReadDistance = 0;
}

uint32_t AudioSampleProvider::SlowRead(float* out, uint32_t samples, uint64_t input)
{
    const uint64_t channels = m_ChannelCount;
    const uint64_t frames = samples / channels;
    const uint64_t longestFade = channels * uint64_t(std::floor(double(m_Speed) * 128.0));
    // The history keeps what the repeats may reach back to, and no more.
    if (!m_History.empty() && m_HistoryTotal - m_History.front().size() > samples + 2 * input + longestFade)
    {
        m_HistoryTotal -= m_History.front().size();
        m_History.pop_front();
    }
    std::vector<float> block(size_t(std::min<uint64_t>(input, m_RingBuffer.size())));
    block.resize(ReadRing(block.data(), uint32_t(block.size())));
    m_ReadDistance += block.size();
    m_HistoryTotal += block.size();
    m_History.push_back(std::move(block));

    uint64_t q = std::min<uint64_t>(m_ReadDistance, samples);
    CopyFromHistory(out, m_ReadDistance, q);
    m_ReadDistance -= q;
    while (q < samples)
    {
        const uint64_t jump = channels * (NextRandom() % (frames + uint64_t(std::floor(double(m_Speed) * double(frames))))) + longestFade + input;
        const uint64_t fade = std::min({m_HistoryTotal >= channels ? m_HistoryTotal - channels : 0, q, longestFade});
        const uint64_t back = std::min(m_HistoryTotal - fade, jump);
        const uint64_t added = std::min(back > fade ? back - fade : 0, samples - q);
        // A pass that adds nothing ends the delivery: the rest is silence.
        if (added == 0)
            return uint32_t(q);
        m_Scratch.resize(size_t(added + fade));
        CopyFromHistory(m_Scratch.data(), back, added + fade);
        Crossfade(out + (q - fade), m_Scratch.data(), uint32_t(fade));
        memcpy(out + q, m_Scratch.data() + fade, size_t(added) * sizeof(float));
        q += added;
        m_ReadDistance = back - (added + fade);
    }
    return samples;
}

uint32_t AudioSampleProvider::DropRing(uint32_t samples)
{
    return ReadRing(nullptr, samples);
}

void AudioSampleProvider::FadeOut(float* samples, uint32_t count)
{
    uint32_t frames = count / m_ChannelCount;
    for (uint32_t k = 0; k < frames; ++k)
    {
        float gain = Fade(63.0f - 64.0f * float(k) / float(frames));
        for (uint32_t c = 0; c < m_ChannelCount; ++c)
            samples[k * m_ChannelCount + c] *= gain;
    }
    m_Fader.silent = true;
}

void AudioSampleProvider::FadeIn(float* samples, uint32_t count)
{
    uint32_t frames = count / m_ChannelCount;
    for (uint32_t k = 0; k < frames; ++k)
    {
        float gain = Fade(64.0f - (63.0f - 64.0f * float(k) / float(frames)));
        for (uint32_t c = 0; c < m_ChannelCount; ++c)
            samples[k * m_ChannelCount + c] *= gain;
    }
    m_Fader.silent = false;
}

uint32_t AudioSampleProvider::ConsumeSampleFrames(float* out, uint32_t samples)
{
    if (m_ChannelCount == 0 || samples < m_ChannelCount)
        return 0;
    samples -= samples % m_ChannelCount;
    if (Buffered() == 0)
    {
        if (!m_SilenceFill)
            return 0;
        std::fill(out, out + samples, 0.0f);
        return samples / m_ChannelCount;
    }
    const uint32_t fadeSamples = kFadeFrames * m_ChannelCount;
    float* window = out;
    float* end = out + samples;
    int32_t skip = m_SkipFrameCount.load();
    if (skip != 0)
    {
        // The audible part of a skip ends with a fade instead of a click, played at the current
        // speed; what it took from the ring counts toward the skip.
        uint32_t faded = 0;
        if (!m_Fader.silent && skip > 0)
        {
            uint32_t want = std::min<uint32_t>(std::min<uint32_t>(kFadeFrames, uint32_t(skip)) * m_ChannelCount, uint32_t(end - window));
            const uint64_t readBefore = m_ReadCount.load(std::memory_order_relaxed);
            uint32_t played = SpeedRead(window, want) / m_ChannelCount;
            FadeOut(window, played * m_ChannelCount);
            window += played * m_ChannelCount;
            faded = uint32_t(std::min<uint64_t>((m_ReadCount.load(std::memory_order_relaxed) - readBefore) / m_ChannelCount, uint32_t(skip)));
        }
        uint32_t dropped = skip > int32_t(faded) ? DropRing(uint32_t(skip - int32_t(faded)) * m_ChannelCount) / m_ChannelCount : 0;
        m_SkipFrameCount.fetch_sub(int32_t(dropped + faded));
    }
    else if (m_Playing && m_Fader.silent)
    {
        // After silence the signal comes back after 64 silent frames, faded in.
        uint32_t zeros = std::min<uint32_t>(fadeSamples, uint32_t(end - window));
        std::fill(window, window + zeros, 0.0f);
        window += zeros;
    }
    uint32_t wanted = uint32_t(end - window);
    uint32_t nRead = 0;
    if (m_Playing)
        nRead = SpeedRead(window, wanted);
    bool empty = !m_Playing || Buffered() == 0;
    if (nRead > 0 && m_Fader.silent)
        FadeIn(window, std::min(nRead, fadeSamples));
    if (nRead < wanted || empty)
    {
        uint32_t tail = std::min(nRead, fadeSamples);
        FadeOut(window + nRead - tail, tail);
        if (nRead < wanted)
        {
            if (m_SilenceFill)
                std::fill(window + nRead, end, 0.0f);
            else
                end = window + nRead;
        }
    }
    return uint32_t(end - out) / m_ChannelCount;
}
