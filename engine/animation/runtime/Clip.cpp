#include "engine/animation/runtime/Clip.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>
#include "engine/core/curves/AnimationCurve.h"

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct StreamKey
{
    uint32_t curve;
    float coefficients[4];
};

// Advances the cache to the latest key at or before time. A stream that ends early or names a
// curve outside the cache stops or skips instead of reading past its words.
void SeekStreamedClip(const StreamedClip& streamed, ClipMemory& memory, float time)
{
    if (time == memory.m_LastTime)
        return;
    if (time < memory.m_LastTime)
    {
        memory.m_StreamOffset = 0;
        for (uint32_t i = 0; i < memory.m_CacheCount; ++i)
            memory.m_Cache[i] = StreamedCacheEntry{};
    }
    const uint32_t* words = streamed.data.Get();
    uint32_t word = uint32_t(memory.m_StreamOffset) / 4;
    while (word + 2 <= streamed.dataSize)
    {
        const float blockTime = BitsFloat(words[word]);
        const uint32_t keys = words[word + 1];
        if (!(blockTime <= time) || keys > (streamed.dataSize - word - 2) / 5)
            break;
        for (uint32_t k = 0; k < keys; ++k)
        {
            const uint32_t* key = words + word + 2 + 5 * k;
            if (key[0] >= memory.m_CacheCount)
                continue;
            StreamedCacheEntry& entry = memory.m_Cache[key[0]];
            entry.time = blockTime;
            for (int c = 0; c < 4; ++c)
                entry.coefficients[c] = BitsFloat(key[1 + c]);
        }
        word += 2 + 5 * keys;
    }
    memory.m_LastTime = time;
    memory.m_StreamOffset = int32_t(word * 4);
}
} // namespace

Clip* CreateEmptyClip(RuntimeBaseAllocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(Clip), alignof(Clip));
    return memory != nullptr ? new (memory) Clip() : nullptr;
}

ClipMemory* CreateClipMemory(const Clip& clip, RuntimeBaseAllocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ClipMemory), alignof(ClipMemory));
    if (block == nullptr)
        return nullptr;
    ClipMemory* memory = new (block) ClipMemory();
    memory->m_LastTime = -kInfinity;
    memory->m_CacheCount = clip.m_StreamedClip.curveCount;
    memory->m_Cache = allocator.ConstructArray<StreamedCacheEntry>(memory->m_CacheCount);
    memory->m_ConstantCount = clip.m_ConstantClip.curveCount;
    return memory;
}

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t curveCount, RuntimeBaseAllocator& allocator)
{
    ClipMemory* memory = CreateClipMemory(clip, allocator);
    const uint32_t before = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    if (memory != nullptr)
        memory->m_ConstantCount = std::min(clip.m_ConstantClip.curveCount, curveCount > before ? curveCount - before : 0u);
    return memory;
}

namespace
{
uint64_t PaddedTo(uint64_t offset, uint64_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}
} // namespace

uint64_t ClipMemorySize(const Clip& clip, uint64_t offset)
{
    uint64_t end = PaddedTo(offset, alignof(ClipMemory)) + sizeof(ClipMemory);
    if (clip.m_StreamedClip.curveCount > 0)
        end = PaddedTo(end, alignof(StreamedCacheEntry)) + sizeof(StreamedCacheEntry) * uint64_t(clip.m_StreamedClip.curveCount);
    return end - offset;
}

uint64_t ClipOutputSize(const Clip& clip, uint64_t offset)
{
    uint64_t end = PaddedTo(offset, alignof(ClipOutput)) + sizeof(ClipOutput);
    if (GetClipCurveCount(clip) > 0)
        end = PaddedTo(end, alignof(float)) + sizeof(float) * uint64_t(GetClipCurveCount(clip));
    return end - offset;
}

void DestroyClipMemory(ClipMemory* memory, RuntimeBaseAllocator& allocator)
{
    if (memory == nullptr)
        return;
    if (memory->m_Cache != nullptr)
        allocator.Deallocate(memory->m_Cache);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip& clip, RuntimeBaseAllocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ClipOutput), alignof(ClipOutput));
    if (block == nullptr)
        return nullptr;
    ClipOutput* output = new (block) ClipOutput();
    output->m_Values = allocator.ConstructArray<float>(GetClipCurveCount(clip));
    return output;
}

void ClearClipOutput(ClipOutput& output, uint32_t count)
{
    std::fill_n(output.m_Values, count, 0.0f);
}

void DestroyClipOutput(ClipOutput* output, RuntimeBaseAllocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Values != nullptr)
        allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* out = output.m_Values;
    const StreamedClip& streamed = clip.m_StreamedClip;
    if (streamed.curveCount != 0)
    {
        SeekStreamedClip(streamed, memory, time);
        const uint32_t count = std::min(streamed.curveCount, memory.m_CacheCount);
        for (uint32_t i = 0; i < count; ++i)
        {
            const StreamedCacheEntry& entry = memory.m_Cache[i];
            const float d = time - entry.time;
            out[i] = ((entry.coefficients[0] * d + entry.coefficients[1]) * d + entry.coefficients[2]) * d + entry.coefficients[3];
        }
        out += streamed.curveCount;
    }
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount != 0 && dense.m_FrameCount > 0)
    {
        const float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
        const float truncated = std::trunc(f);
        const int64_t last = int64_t(dense.m_FrameCount) - 1;
        // Saturating conversions: times far outside the clip clamp to its ends.
        const int64_t k = std::isfinite(truncated) ? int64_t(std::clamp(truncated, -2147483648.0f, 2147483520.0f)) : (truncated > 0 ? last : 0);
        const float r = std::isfinite(f) ? f - truncated : 0.0f;
        const int64_t i0 = std::clamp<int64_t>(k, 0, last);
        const int64_t i1 = k < 0 ? 0 : std::min<int64_t>(k + 1, last);
        const float* s0 = dense.m_SampleArray.Get() + size_t(i0) * dense.m_CurveCount;
        const float* s1 = dense.m_SampleArray.Get() + size_t(i1) * dense.m_CurveCount;
        for (uint32_t c = 0; c < dense.m_CurveCount; ++c)
            out[c] = s0[c] + r * (s1[c] - s0[c]);
    }
    out += dense.m_CurveCount;
    std::copy_n(clip.m_ConstantClip.data.Get(), std::min(memory.m_ConstantCount, clip.m_ConstantClip.curveCount), out);
}

void BuildStreamedClipWords(const AnimationCurve* const* curves, uint32_t curveCount, dynamic_array<uint32_t>& words)
{
    // Keys by time, each frame's keys in curve order.
    std::map<float, std::vector<StreamKey>> frames;
    for (uint32_t c = 0; c < curveCount; ++c)
    {
        const AnimationCurve& curve = *curves[c];
        const int keyCount = curve.GetKeyCount();
        if (keyCount == 0)
            continue;
        const Keyframe& first = curve.GetKey(0);
        if (first.time != -FLT_MAX)
            frames[-FLT_MAX].push_back({c, {0.0f, 0.0f, 0.0f, first.value}});
        for (int k = 0; k + 1 < keyCount; ++k)
        {
            const Keyframe& a = curve.GetKey(k);
            const Keyframe& b = curve.GetKey(k + 1);
            StreamKey key{c, {0.0f, 0.0f, 0.0f, a.value}};
            if (a.outSlope != kInfinity && b.inSlope != kInfinity)
            {
                const float dt = std::max(b.time - a.time, 0.0001f);
                const float dy = b.value - a.value;
                const float m0 = a.outSlope, m1 = b.inSlope;
                key.coefficients[0] = (m0 * dt + m1 * dt - 2.0f * dy) / (dt * dt * dt);
                key.coefficients[1] = (3.0f * dy - 2.0f * m0 * dt - m1 * dt) / (dt * dt);
                key.coefficients[2] = m0;
            }
            frames[a.time].push_back(key);
        }
        const Keyframe& last = curve.GetKey(keyCount - 1);
        frames[last.time].push_back({c, {0.0f, 0.0f, 0.0f, last.value}});
    }
    words.clear();
    for (auto& [time, keys] : frames)
    {
        std::stable_sort(keys.begin(), keys.end(), [](const StreamKey& a, const StreamKey& b) { return a.curve < b.curve; });
        words.push_back(FloatBits(time));
        words.push_back(uint32_t(keys.size()));
        for (const StreamKey& key : keys)
        {
            words.push_back(key.curve);
            for (float coefficient : key.coefficients)
                words.push_back(FloatBits(coefficient));
        }
    }
    words.push_back(FloatBits(kInfinity));
    words.push_back(0);
}

void SetStreamedClip(Clip& clip, const dynamic_array<uint32_t>& words, uint32_t curveCount, RuntimeBaseAllocator& allocator)
{
    uint32_t* data = allocator.ConstructArray<uint32_t>(uint32_t(words.size()), 4);
    if (data == nullptr && !words.empty())
        return;
    std::copy(words.begin(), words.end(), data);
    clip.m_StreamedClip.dataSize = uint32_t(words.size());
    clip.m_StreamedClip.data = data;
    clip.m_StreamedClip.curveCount = curveCount;
}
