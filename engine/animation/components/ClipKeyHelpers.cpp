#include "engine/animation/components/ClipKeyHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"

namespace
{
struct Cubic
{
    float a, b, c, d;
};

template<class T>
constexpr int kComponents = int(sizeof(T) / sizeof(float));

template<class T>
const float* Components(const T& value)
{
    return reinterpret_cast<const float*>(&value);
}

// One key per component of a segment, all at the segment's begin time.
void AddSegmentKeys(const Cubic* cache, float beginTime, int32_t firstColumn, int count, StreamedKeyList& list)
{
    for (int k = 0; k < count; ++k)
    {
        StreamedCurveKey* key = list.AppendKey();
        *key = {beginTime, firstColumn + k, cache[k].a, cache[k].b, cache[k].c, cache[k].d};
    }
}

void AddVector3SegmentKeys(const Cubic* cache, float beginTime, int32_t firstColumn, StreamedKeyList& list)
{
    AddSegmentKeys(cache, beginTime, firstColumn, 3, list);
}

void AddQuaternionSegmentKeys(const Cubic* cache, float beginTime, int32_t firstColumn, StreamedKeyList& list)
{
    AddSegmentKeys(cache, beginTime, firstColumn, 4, list);
}

template<class T>
void AddValueSegmentKeys(const Cubic* cache, float beginTime, int32_t firstColumn, StreamedKeyList& list)
{
    if constexpr (kComponents<T> == 3)
        AddVector3SegmentKeys(cache, beginTime, firstColumn, list);
    else if constexpr (kComponents<T> == 4)
        AddQuaternionSegmentKeys(cache, beginTime, firstColumn, list);
    else
        AddSegmentKeys(cache, beginTime, firstColumn, 1, list);
}

// A lead-in key at the lowest time (unless the first key is there already), one key per segment
// from the curve's own segment cubic, and a closing key holding the last value.
template<class T>
void AddCurveKeys(StreamedKeyList& list, int32_t firstColumn, const AnimationCurveTpl<T>& curve)
{
    constexpr int n = kComponents<T>;
    const int keyCount = curve.GetKeyCount();
    if (keyCount <= 0)
        return;
    const auto hold = [&](const T& value, Cubic* cubics) {
        for (int k = 0; k < n; ++k)
            cubics[k] = {0.0f, 0.0f, 0.0f, Components(value)[k]};
    };
    Cubic cubics[n];
    for (int i = -1; i < keyCount; ++i)
    {
        float begin;
        if (i == keyCount - 1)
        {
            begin = curve.GetKey(i).time;
            hold(curve.GetKey(i).value, cubics);
        }
        else if (i == -1)
        {
            if (curve.GetKey(0).time == kStreamedClipLeadTime)
                continue;
            begin = kStreamedClipLeadTime;
            hold(curve.GetKey(0).value, cubics);
        }
        else
        {
            typename AnimationCurveTpl<T>::Cache cache;
            curve.FillCache(cache, i, i + 1, 0.0f);
            begin = cache.time;
            for (int k = 0; k < n; ++k)
                cubics[k] = {Components(cache.a)[k], Components(cache.b)[k], Components(cache.c)[k], Components(cache.d)[k]};
        }
        AddValueSegmentKeys<T>(cubics, begin, firstColumn, list);
    }
}

template<class T>
void SampleColumns(DenseClip& dense, uint32_t firstColumn, const AnimationCurveTpl<T>& curve)
{
    float* table = dense.m_SampleArray.Get();
    if (table == nullptr)
        return;
    for (int32_t f = 0; f < dense.m_FrameCount; ++f)
    {
        const float time = dense.m_BeginTime + float(f) / dense.m_SampleRate;
        const T value = curve.EvaluateClamp(time);
        float* frame = table + size_t(f) * dense.m_CurveCount + firstColumn;
        for (int k = 0; k < kComponents<T>; ++k)
            frame[k] = Components(value)[k];
    }
}

// The packing buffer is reserved for every block up front, so these never move it.
uint8_t* AppendStreamedBlockHeader(dynamic_array<uint8_t>& buffer)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + 8);
    return buffer.data() + at;
}

uint8_t* AppendStreamedBlockKey(dynamic_array<uint8_t>& buffer)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + 20);
    return buffer.data() + at;
}
} // namespace

StreamedCurveKey* StreamedKeyList::AppendKey()
{
    keys.resize_uninitialized(keys.size() + 1);
    return &keys.back();
}

bool CreateDenseClip(DenseClip& dense, uint32_t curveCount, RuntimeBaseAllocator& allocator, float beginTime, float endTime, float sampleRate)
{
    dense = DenseClip();
    float span = (endTime - beginTime) * sampleRate;
    if (span >= 0.0f)
        span = span + 0.99999994f;
    // Frame counts are 32-bit and the table is counted in 32 bits: refuse what cannot be counted.
    const bool rateUsable = std::isfinite(sampleRate) && sampleRate > 0.0f;
    const bool spanUsable = std::isfinite(span) && span < 2147483647.0f;
    const int64_t frames = spanUsable ? std::max<int64_t>(int64_t(span) + 1, 2) : 0;
    const uint64_t entries = uint64_t(frames) * curveCount;
    if (!rateUsable || !spanUsable || entries > std::numeric_limits<uint32_t>::max())
    {
        ErrorString(FormatString("A dense clip part of %u curves from %g to %g s at %g frames per second cannot be built.", curveCount,
                                 double(beginTime), double(endTime), double(sampleRate))
                        .c_str());
        return false;
    }
    dense.m_FrameCount = int32_t(frames);
    dense.m_CurveCount = curveCount;
    dense.m_SampleRate = sampleRate;
    dense.m_BeginTime = beginTime;
    dense.m_SampleArraySize = uint32_t(entries);
    if (entries > 0)
    {
        float* table = static_cast<float*>(allocator.Allocate(entries * 4, 4));
        if (table != nullptr)
            memset(table, 0, size_t(entries) * 4);
        dense.m_SampleArray = table;
    }
    return true;
}

void SampleFloatCurveColumn(DenseClip& dense, uint32_t column, const AnimationCurve& curve)
{
    SampleColumns(dense, column, curve);
}

void SampleVector3CurveColumns(DenseClip& dense, uint32_t firstColumn, const AnimationCurveVec3& curve)
{
    SampleColumns(dense, firstColumn, curve);
}

void SampleQuaternionCurveColumns(DenseClip& dense, uint32_t firstColumn, const AnimationCurveQuat& curve)
{
    SampleColumns(dense, firstColumn, curve);
}

StreamedKeyList* CreateStreamedKeyList(uint32_t curveCount, uint32_t reserveKeys)
{
    StreamedKeyList* list = new (MallocWithLabel(sizeof(StreamedKeyList), 8, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__))
        StreamedKeyList(curveCount);
    if (reserveKeys != 0)
        list->keys.reserve(reserveKeys);
    return list;
}

void DestroyStreamedKeyList(StreamedKeyList* list)
{
    if (list == nullptr)
        return;
    list->~StreamedKeyList();
    FreeWithLabel(list, kMemTempAlloc);
}

void AddFloatCurveKeys(StreamedKeyList& list, int32_t column, const AnimationCurve& curve)
{
    AddCurveKeys(list, column, curve);
}

void AddVector3CurveKeys(StreamedKeyList& list, int32_t firstColumn, const AnimationCurveVec3& curve)
{
    AddCurveKeys(list, firstColumn, curve);
}

void AddQuaternionCurveKeys(StreamedKeyList& list, int32_t firstColumn, const AnimationCurveQuat& curve)
{
    AddCurveKeys(list, firstColumn, curve);
}

void AddPPtrCurveKeys(StreamedKeyList& list, int32_t column, const float* times, const int32_t* objectIndices, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        *list.AppendKey() = {k == 0 ? kStreamedClipLeadTime : times[k], column, 0.0f, 0.0f, 0.0f, float(objectIndices[k])};
}

void PackStreamedClip(StreamedKeyList& list, StreamedClip& streamed, RuntimeBaseAllocator& allocator)
{
    // Times that are not numbers sort last, each in a block of its own, so the order stays strict.
    std::sort(list.keys.begin(), list.keys.end(), [](const StreamedCurveKey& l, const StreamedCurveKey& r) {
        const bool lNaN = std::isnan(l.time), rNaN = std::isnan(r.time);
        if (lNaN != rNaN)
            return rNaN;
        if (!lNaN && l.time != r.time)
            return l.time < r.time;
        return l.curveIndex < r.curveIndex;
    });
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.reserve(28 * (list.keys.size() + 1));
    for (size_t i = 0; i < list.keys.size();)
    {
        const float blockTime = list.keys[i].time;
        uint8_t* header = AppendStreamedBlockHeader(buffer);
        uint32_t taken = 0;
        do
        {
            const StreamedCurveKey& key = list.keys[i];
            uint8_t* packed = AppendStreamedBlockKey(buffer);
            memcpy(packed, &key.curveIndex, 4);
            memcpy(packed + 4, &key.a, 4);
            memcpy(packed + 8, &key.b, 4);
            memcpy(packed + 12, &key.c, 4);
            memcpy(packed + 16, &key.d, 4);
            ++taken;
            ++i;
        } while (i < list.keys.size() && list.keys[i].time == blockTime);
        memcpy(header, &blockTime, 4);
        memcpy(header + 4, &taken, 4);
    }
    const float end = std::numeric_limits<float>::infinity();
    const uint32_t none = 0;
    uint8_t* terminator = AppendStreamedBlockHeader(buffer);
    memcpy(terminator, &end, 4);
    memcpy(terminator + 4, &none, 4);

    streamed.dataSize = uint32_t(buffer.size() / 4);
    uint32_t* data = static_cast<uint32_t*>(allocator.Allocate(uint64_t(streamed.dataSize) * 4, 4));
    if (data != nullptr)
        memcpy(data, buffer.data(), buffer.size());
    streamed.data = data;
    streamed.curveCount = list.curveCount;
}
