// The curves of a muscle clip in their three encodings: a key stream of cubic segments, a table of
// uniform samples and constants. One index space: streamed curves first, then dense, then constant.
// EvaluateClip samples every curve at a time into a flat float array, with a per-instance cache
// so that forward playback reads each key of the stream once.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/core/containers/DynamicArray.h"

template<class T>
class AnimationCurveTpl;
typedef AnimationCurveTpl<float> AnimationCurve;

struct StreamedClip
{
    uint32_t dataSize = 0; // in 32-bit words
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
};

struct ConstantClip
{
    uint32_t curveCount = 0;
    OffsetPtr<float> data;
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
};

inline uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.curveCount;
}

// One streamed curve's current segment.
struct StreamedCacheEntry
{
    float time;
    float coefficients[4];
};

struct ClipMemory
{
    StreamedCacheEntry* m_Cache = nullptr;
    uint32_t m_CacheCount = 0;
    float m_LastTime;
    int32_t m_StreamOffset = 0; // bytes
    uint32_t m_ConstantCount = 0;
};

struct ClipOutput
{
    float* m_Values = nullptr;
};

Clip* CreateEmptyClip(RuntimeBaseAllocator& allocator);
ClipMemory* CreateClipMemory(const Clip& clip, RuntimeBaseAllocator& allocator);
// For the leading curveCount curves only: the constants past them are not copied.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t curveCount, RuntimeBaseAllocator& allocator);
void DestroyClipMemory(ClipMemory* memory, RuntimeBaseAllocator& allocator);
ClipOutput* CreateClipOutput(const Clip& clip, RuntimeBaseAllocator& allocator);
// Bytes the two create calls take from a carving allocator whose cursor is at offset.
uint64_t ClipMemorySize(const Clip& clip, uint64_t offset);
uint64_t ClipOutputSize(const Clip& clip, uint64_t offset);
void ClearClipOutput(ClipOutput& output, uint32_t count);
void DestroyClipOutput(ClipOutput* output, RuntimeBaseAllocator& allocator);
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);

// Builds the key stream of float curves (streamed curve i is curves[i]): per segment the cubic
// of its Hermite form, a constant first key at the lowest float and a constant last key, and the
// closing frame at +infinity.
void BuildStreamedClipWords(const AnimationCurve* const* curves, uint32_t curveCount, dynamic_array<uint32_t>& words);
// The words become the clip's streamed part, allocated from the allocator.
void SetStreamedClip(Clip& clip, const dynamic_array<uint32_t>& words, uint32_t curveCount, RuntimeBaseAllocator& allocator);
