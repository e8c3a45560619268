// Clip curve evaluation: the stream cursor, the three parts, and agreement with the editable curves.
#include <gtest/gtest.h>
#include <cfloat>
#include <cstring>
#include <random>
#include "engine/animation/runtime/Clip.h"
#include "engine/core/curves/AnimationCurve.h"

namespace
{
AnimationCurve MakeTestCurve(int seed)
{
    AnimationCurve curve;
    for (int i = 0; i < 6; ++i)
    {
        Keyframe key(0.5f * float(i) + 0.1f * float(seed), float((i * 37 + seed * 5) % 11) - 4.0f);
        key.inSlope = float((i + seed) % 3) - 1.0f;
        key.outSlope = float((i * seed) % 4) - 1.5f;
        curve.AddKey(key);
    }
    return curve;
}

class ClipEvaluation : public testing::Test
{
protected:
    void SetUp() override
    {
        curves[0] = MakeTestCurve(1);
        curves[1] = MakeTestCurve(2);
        const AnimationCurve* pointers[] = {&curves[0], &curves[1]};
        dynamic_array<uint32_t> words(kMemTempAlloc);
        BuildStreamedClipWords(pointers, 2, words);
        clip = CreateEmptyClip(allocator);
        SetStreamedClip(*clip, words, 2, allocator);
        // Dense: one curve of three frames at 10 frames per second from 1.0.
        float* samples = allocator.ConstructArray<float>(3);
        samples[0] = 0.0f;
        samples[1] = 10.0f;
        samples[2] = 30.0f;
        clip->m_DenseClip = DenseClip{3, 1, 10.0f, 1.0f, 3, {}};
        clip->m_DenseClip.m_SampleArray = samples;
        float* constants = allocator.ConstructArray<float>(1);
        constants[0] = 42.0f;
        clip->m_ConstantClip.curveCount = 1;
        clip->m_ConstantClip.data = constants;
        memory = CreateClipMemory(*clip, allocator);
        output = CreateClipOutput(*clip, allocator);
    }

    ravidez::memory::ChainedAllocator allocator{4096, kMemAnimation};
    AnimationCurve curves[2];
    Clip* clip = nullptr;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;
};

TEST_F(ClipEvaluation, AStreamOfTwoKeysHoldsFourFrames)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 2.0f));
    const AnimationCurve* pointer = &curve;
    dynamic_array<uint32_t> words(kMemTempAlloc);
    BuildStreamedClipWords(&pointer, 1, words);
    std::vector<float> times;
    for (size_t word = 0; word + 2 <= words.size(); word += 2 + 5 * words[word + 1])
    {
        float time;
        memcpy(&time, &words[word], sizeof(time));
        times.push_back(time);
    }
    ASSERT_EQ(4u, times.size());
    EXPECT_EQ(-FLT_MAX, times[0]);
    EXPECT_EQ(0.0f, times[1]);
    EXPECT_EQ(1.0f, times[2]);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), times[3]);
    EXPECT_EQ(0u, words.back()) << "the closing frame has no keys";
}

TEST_F(ClipEvaluation, SeeksInEveryDirectionMatchTheCurves)
{
    EvaluateClip(*clip, 1.3f, *memory, *output);
    const int32_t offset = memory->m_StreamOffset;
    EvaluateClip(*clip, 1.3f, *memory, *output);
    EXPECT_EQ(offset, memory->m_StreamOffset) << "the same time does not move the stream";

    std::mt19937 random(7);
    std::uniform_real_distribution<float> anyTime(-1.0f, 4.0f);
    std::vector<float> times;
    for (int i = 0; i < 60; ++i)
        times.push_back(-0.5f + 0.07f * float(i)); // forward
    for (int i = 0; i < 30; ++i)
        times.push_back(3.5f - 0.11f * float(i)); // backward
    for (int i = 0; i < 60; ++i)
        times.push_back(anyTime(random));
    for (float time : times)
    {
        EvaluateClip(*clip, time, *memory, *output);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(curves[c].Evaluate(time), output->m_Values[c], 1e-5f) << "curve " << c << " at " << time;
        EXPECT_EQ(42.0f, output->m_Values[3]);
    }
}

TEST_F(ClipEvaluation, DenseSamplesInterpolateAndClampAtTheEnds)
{
    const struct
    {
        float time;
        float expected;
    } cases[] = {
        {1.05f, 5.0f},  // halfway between frames 0 and 1
        {1.15f, 20.0f}, // between 1 and 2
        {0.5f, 0.0f},   // more than a frame before: frame 0
        {0.95f, -5.0f}, // within a frame before: extrapolates from 0 and 1
        {9.0f, 30.0f},  // after the last frame
    };
    for (const auto& c : cases)
    {
        EvaluateClip(*clip, c.time, *memory, *output);
        EXPECT_NEAR(c.expected, output->m_Values[2], 1e-4f) << "at " << c.time;
    }
}

TEST_F(ClipEvaluation, AClipOfConstantsNeverTouchesAStream)
{
    Clip* constants = CreateEmptyClip(allocator);
    constants->m_ConstantClip = clip->m_ConstantClip;
    ClipMemory* constantMemory = CreateClipMemory(*constants, allocator);
    ClipOutput* constantOutput = CreateClipOutput(*constants, allocator);
    EvaluateClip(*constants, 0.5f, *constantMemory, *constantOutput);
    EXPECT_EQ(42.0f, constantOutput->m_Values[0]);
    EXPECT_EQ(0, constantMemory->m_StreamOffset);
}

TEST_F(ClipEvaluation, AShortStreamStopsInsteadOfReadingPastItsWords)
{
    clip->m_StreamedClip.dataSize = 5; // the first frame claims more keys than the words hold
    EvaluateClip(*clip, 2.0f, *memory, *output);
    EXPECT_EQ(0, memory->m_StreamOffset);
}
} // namespace
