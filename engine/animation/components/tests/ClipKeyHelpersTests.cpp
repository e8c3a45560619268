// The dense table's size and samples, and the streamed key list's keys and packed words.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "engine/animation/components/ClipKeyHelpers.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
// Counts the requests it serves from the heap.
class CountingAllocator : public ravidez::memory::HeapAllocator
{
public:
    CountingAllocator() : HeapAllocator(kMemAnimation) {}
    ~CountingAllocator()
    {
        for (void* p : m_Pieces)
            Deallocate(p);
    }
    void* Allocate(uint64_t size, uint64_t alignment) override
    {
        void* p = HeapAllocator::Allocate(size, alignment);
        m_Pieces.push_back(p);
        return p;
    }
    size_t Requests() const { return m_Pieces.size(); }

private:
    std::vector<void*> m_Pieces;
};

AnimationCurve LinearCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(Keyframe(time, value));
    curve.SetLinearTangents();
    return curve;
}

std::vector<float> Words(const StreamedClip& streamed)
{
    std::vector<float> words(streamed.dataSize);
    memcpy(words.data(), streamed.data.Get(), streamed.dataSize * 4);
    return words;
}

uint32_t WordBits(float word)
{
    uint32_t bits;
    memcpy(&bits, &word, 4);
    return bits;
}

TEST(DenseClipSize, FrameCountsFollowTheRoundedSpan)
{
    struct Case
    {
        float begin, end, rate;
        int32_t frames;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 30.0f, 32},  // a whole span ends one frame past its ceiling
        {0.0f, 0.5f, 1.0f, 2},    {0.0f, 1.5f, 1.0f, 3}, {0.0f, 29.5f, 1.0f, 31},
        {2.0f, 2.0f, 30.0f, 2},   // begin = end
        {1.0f, 0.0f, 30.0f, 2},   // end before begin
    };
    for (const Case& c : cases)
    {
        CountingAllocator allocator;
        DenseClip dense;
        ASSERT_TRUE(CreateDenseClip(dense, 3, allocator, c.begin, c.end, c.rate));
        EXPECT_EQ(dense.m_FrameCount, c.frames) << c.begin << ".." << c.end << " at " << c.rate;
        EXPECT_EQ(dense.m_SampleArraySize, uint32_t(c.frames) * 3);
        EXPECT_EQ(allocator.Requests(), 1u);
    }
}

TEST(DenseClipSize, NoCurvesAllocateNothingAndBadRatesBuildNothing)
{
    CountingAllocator allocator;
    DenseClip dense;
    ASSERT_TRUE(CreateDenseClip(dense, 0, allocator, 0.0f, 1.0f, 30.0f));
    EXPECT_EQ(dense.m_FrameCount, 32);
    EXPECT_EQ(dense.m_SampleArraySize, 0u);
    EXPECT_TRUE(dense.m_SampleArray.IsNull());
    EXPECT_EQ(allocator.Requests(), 0u);

    for (float rate : {0.0f, -30.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        LogCapture capture;
        EXPECT_FALSE(CreateDenseClip(dense, 2, allocator, 0.0f, 1.0f, rate));
        EXPECT_EQ(capture.Count(), 1u) << rate;
        EXPECT_EQ(dense.m_FrameCount, 0);
    }
    LogCapture capture;
    EXPECT_FALSE(CreateDenseClip(dense, 100000, allocator, 0.0f, 1.0e6f, 60.0f)) << "6e12 entries do not fit 32 bits";
    EXPECT_EQ(allocator.Requests(), 0u);
}

TEST(DenseClipSampling, ColumnsHoldTheCurveAtEveryFrameAndClampAtTheEnds)
{
    CountingAllocator allocator;
    DenseClip dense;
    ASSERT_TRUE(CreateDenseClip(dense, 5, allocator, 0.0f, 1.0f, 4.0f));
    const AnimationCurve ramp = LinearCurve({{0.25f, 1.0f}, {0.75f, 3.0f}});
    SampleFloatCurveColumn(dense, 1, ramp);
    AnimationCurveVec3 vector;
    vector.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 2.0f, 3.0f)));
    SampleVector3CurveColumns(dense, 2, vector);
    const float* table = dense.m_SampleArray.Get();
    ASSERT_EQ(dense.m_FrameCount, 6);
    const float expected[6] = {1.0f, 1.0f, 2.0f, 3.0f, 3.0f, 3.0f}; // frames at 0, 0.25 ... 1.25
    for (int f = 0; f < 6; ++f)
    {
        EXPECT_EQ(table[f * 5 + 0], 0.0f) << "unsampled columns stay zero";
        EXPECT_FLOAT_EQ(table[f * 5 + 1], expected[f]) << f;
        EXPECT_EQ(table[f * 5 + 2], 1.0f);
        EXPECT_EQ(table[f * 5 + 4], 3.0f) << "the vector's z lands in column 4";
    }
}

TEST(StreamedKeys, AOneKeyCurveHasALeadInAndAClosingKey)
{
    StreamedKeyList* list = CreateStreamedKeyList(1, 4);
    EXPECT_EQ(list->keys.capacity(), 4u);
    AddFloatCurveKeys(*list, 0, LinearCurve({{2.0f, 7.0f}}));
    ASSERT_EQ(list->keys.size(), 2u);
    EXPECT_EQ(list->keys[0].time, kStreamedClipLeadTime);
    EXPECT_EQ(list->keys[1].time, 2.0f);
    for (const StreamedCurveKey& key : list->keys)
    {
        EXPECT_EQ(key.a, 0.0f);
        EXPECT_EQ(key.b, 0.0f);
        EXPECT_EQ(key.c, 0.0f);
        EXPECT_EQ(key.d, 7.0f);
    }
    list->keys.clear();
    AddFloatCurveKeys(*list, 0, LinearCurve({{kStreamedClipLeadTime, 1.0f}, {0.0f, 2.0f}}));
    EXPECT_EQ(list->keys.size(), 2u) << "a first key at the lowest time needs no lead-in";
    DestroyStreamedKeyList(list);
}

TEST(StreamedKeys, SegmentsAreCubicsAndSteppedSegmentsHold)
{
    StreamedKeyList* list = CreateStreamedKeyList(8, 0);
    AddFloatCurveKeys(*list, 0, LinearCurve({{0.0f, 0.0f}, {2.0f, 4.0f}}));
    ASSERT_EQ(list->keys.size(), 3u);
    const StreamedCurveKey& segment = list->keys[1];
    EXPECT_EQ(segment.time, 0.0f);
    EXPECT_FLOAT_EQ(segment.c, 2.0f) << "the linear segment's slope";
    EXPECT_NEAR(segment.a, 0.0f, 1e-6f);
    EXPECT_NEAR(segment.b, 0.0f, 1e-6f);

    list->keys.clear();
    AnimationCurveQuat rotation;
    KeyframeTpl<Quaternionf> first(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    first.outSlope = Quaternionf(0.0f, std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    rotation.AddKey(first);
    rotation.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 1.0f, 0.0f, 0.0f)));
    AddQuaternionCurveKeys(*list, 4, rotation);
    ASSERT_EQ(list->keys.size(), 12u);
    for (int k = 4; k < 8; ++k)
    {
        const StreamedCurveKey& key = list->keys[size_t(k)];
        EXPECT_EQ(key.time, 0.0f);
        EXPECT_EQ(key.curveIndex, k);
        EXPECT_EQ(key.c, 0.0f) << "one infinite component holds all four";
        EXPECT_EQ(key.d, k == 7 ? 1.0f : 0.0f);
    }
    DestroyStreamedKeyList(list);
}

// The streamed cubic is the curve's own segment cubic: a segment under 0.0001 s is measured as
// that long, and only a slope of +infinity steps.
TEST(StreamedKeys, SegmentsStreamTheCurvesOwnCubic)
{
    StreamedKeyList* list = CreateStreamedKeyList(8, 0);
    const AnimationCurve shortSegment = LinearCurve({{0.0f, 0.0f}, {0.00005f, 1.0f}});
    AddFloatCurveKeys(*list, 0, shortSegment);
    ASSERT_EQ(list->keys.size(), 3u);
    const StreamedCurveKey& segment = list->keys[1];
    const float x = 0.000025f;
    EXPECT_NEAR(((segment.a * x + segment.b) * x + segment.c) * x + segment.d, shortSegment.Evaluate(x), 1e-4f);

    list->keys.clear();
    AnimationCurve falling;
    Keyframe first(0.0f, 1.0f);
    first.outSlope = -std::numeric_limits<float>::infinity();
    falling.AddKey(first);
    falling.AddKey(Keyframe(1.0f, 0.0f));
    AddFloatCurveKeys(*list, 0, falling);
    ASSERT_EQ(list->keys.size(), 3u);
    EXPECT_EQ(list->keys[1].c, -std::numeric_limits<float>::infinity()) << "a falling infinite slope is no step";
    DestroyStreamedKeyList(list);
}

TEST(StreamedKeys, ReferenceCurvesCarryObjectPositions)
{
    StreamedKeyList* list = CreateStreamedKeyList(1, 0);
    const float times[] = {0.5f, 1.0f};
    const int32_t objects[] = {4, 5};
    AddPPtrCurveKeys(*list, 0, times, objects, 2);
    AddPPtrCurveKeys(*list, 0, times, objects, 0);
    ASSERT_EQ(list->keys.size(), 2u);
    EXPECT_EQ(list->keys[0].time, kStreamedClipLeadTime);
    EXPECT_EQ(list->keys[0].d, 4.0f);
    EXPECT_EQ(list->keys[1].time, 1.0f);
    EXPECT_EQ(list->keys[1].d, 5.0f);
    DestroyStreamedKeyList(list);
}

TEST(StreamedPacking, KeysOfOneTimeShareABlockInCurveOrder)
{
    CountingAllocator allocator;
    StreamedKeyList* list = CreateStreamedKeyList(3, 0);
    *list->AppendKey() = {0.5f, 2, 5.0f, 6.0f, 7.0f, 8.0f};
    *list->AppendKey() = {0.5f, 0, 1.0f, 2.0f, 3.0f, 4.0f};
    StreamedClip streamed;
    PackStreamedClip(*list, streamed, allocator);
    DestroyStreamedKeyList(list);
    ASSERT_EQ(streamed.dataSize, 14u);
    EXPECT_EQ(streamed.curveCount, 3u);
    const std::vector<float> words = Words(streamed);
    EXPECT_EQ(words[0], 0.5f);
    EXPECT_EQ(WordBits(words[1]), 2u);
    EXPECT_EQ(WordBits(words[2]), 0u);
    EXPECT_EQ(words[3], 1.0f);
    EXPECT_EQ(words[6], 4.0f);
    EXPECT_EQ(WordBits(words[7]), 2u);
    EXPECT_EQ(words[11], 8.0f);
    EXPECT_EQ(words[12], std::numeric_limits<float>::infinity());
    EXPECT_EQ(WordBits(words[13]), 0u);
}

TEST(StreamedPacking, AnEmptyListPacksTheTerminatorAlone)
{
    CountingAllocator allocator;
    StreamedKeyList* list = CreateStreamedKeyList(5, 0);
    StreamedClip streamed;
    PackStreamedClip(*list, streamed, allocator);
    DestroyStreamedKeyList(list);
    EXPECT_EQ(streamed.dataSize, 2u);
    EXPECT_EQ(streamed.curveCount, 5u);
    EXPECT_EQ(Words(streamed)[0], std::numeric_limits<float>::infinity());
}

TEST(StreamedPacking, TimesThatAreNotNumbersGetBlocksOfTheirOwn)
{
    CountingAllocator allocator;
    StreamedKeyList* list = CreateStreamedKeyList(2, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    *list->AppendKey() = {nan, 1, 0.0f, 0.0f, 0.0f, 1.0f};
    *list->AppendKey() = {0.0f, 0, 0.0f, 0.0f, 0.0f, 2.0f};
    *list->AppendKey() = {nan, 0, 0.0f, 0.0f, 0.0f, 3.0f};
    StreamedClip streamed;
    PackStreamedClip(*list, streamed, allocator);
    DestroyStreamedKeyList(list);
    EXPECT_EQ(streamed.dataSize, 3u * 7u + 2u) << "three blocks of one key and the terminator";
    EXPECT_EQ(Words(streamed)[0], 0.0f);
}
} // namespace
