// What the clip builder fills a run-time clip's dense and streamed parts with: a frame-major
// sample table at a fixed rate, and a time-ordered stream of cubic keys packed in blocks of
// equal time, led by a key at the lowest float time so that every column has a value from the
// start and closed by a terminator block at +infinity.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/Clip.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/curves/AnimationCurve.h"

inline constexpr float kStreamedClipLeadTime = -3.4028235e38f;

struct StreamedCurveKey
{
    float time;
    int32_t curveIndex;
    float a, b, c, d;
};

struct StreamedKeyList
{
    explicit StreamedKeyList(uint32_t count) : curveCount(count) {}
    StreamedCurveKey* AppendKey();

    dynamic_array<StreamedCurveKey> keys{kMemTempAlloc};
    uint32_t curveCount;
};

// The header of the dense part and its zeroed table. False (logged, no table, frame count 0)
// for a rate that is not finite and positive or a table larger than 32 bits can count.
bool CreateDenseClip(DenseClip& dense, uint32_t curveCount, RuntimeBaseAllocator& allocator, float beginTime, float endTime, float sampleRate);
void SampleFloatCurveColumn(DenseClip& dense, uint32_t column, const AnimationCurve& curve);
void SampleVector3CurveColumns(DenseClip& dense, uint32_t firstColumn, const AnimationCurveVec3& curve);
void SampleQuaternionCurveColumns(DenseClip& dense, uint32_t firstColumn, const AnimationCurveQuat& curve);

StreamedKeyList* CreateStreamedKeyList(uint32_t curveCount, uint32_t reserveKeys);
void DestroyStreamedKeyList(StreamedKeyList* list);
void AddFloatCurveKeys(StreamedKeyList& list, int32_t column, const AnimationCurve& curve);
void AddVector3CurveKeys(StreamedKeyList& list, int32_t firstColumn, const AnimationCurveVec3& curve);
void AddQuaternionCurveKeys(StreamedKeyList& list, int32_t firstColumn, const AnimationCurveQuat& curve);
void AddPPtrCurveKeys(StreamedKeyList& list, int32_t column, const float* times, const int32_t* objectIndices, int32_t count);
// Sorts the keys (time, then curve index) and writes the stream into the allocator's memory.
void PackStreamedClip(StreamedKeyList& list, StreamedClip& streamed, RuntimeBaseAllocator& allocator);
