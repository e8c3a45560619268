// The muscle clip's stored forms: binary and type-tree round trips, the conversions of older
// stored versions, the one-block image and its size, and the checks a read clip must pass.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstring>
#include "engine/animation/runtime/MuscleClipImage.h"
#include "engine/animation/runtime/MuscleClipTransfer.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

using ravidez::memory::ChainedAllocator;

namespace
{

template<class T>
T* FillArray(RuntimeBaseAllocator& allocator, uint32_t count, float first)
{
    T* elements = allocator.ConstructArray<T>(count);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(reinterpret_cast<uint8_t*>(elements) + i * sizeof(T), &(first += 1.0f), 4);
    return elements;
}

dynamic_array<uint8_t> WriteMuscleClipBinary(ClipMuscleConstant& clip)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    muscleclip::MuscleClipField field{&clip, nullptr};
    field.Transfer(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

bool ReadMuscleClipBinary(ClipMuscleConstant& clip, RuntimeBaseAllocator& allocator, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    muscleclip::MuscleClipField field{&clip, &allocator};
    field.Transfer(transfer);
    const bool failed = transfer.GetReader().HasFailed();
    transfer.GetReader().End();
    return !failed;
}

void BuildMuscleClipTree(ClipMuscleConstant& clip, TypeTree& tree)
{
    TypeTreeBuildTransfer build(tree, 0, &clip, sizeof(clip));
    build.BeginTransfer("Base", "ClipMuscleConstant", &clip, 0);
    muscleclip::MuscleClipField field{&clip, nullptr};
    field.Transfer(build);
    build.EndTransfer();
}

void ReadMuscleClipTree(ClipMuscleConstant& clip, RuntimeBaseAllocator& allocator, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer read(0, kMemTempAlloc);
    read.Setup(tree.Root(), &source, 0, bytes.size());
    read.BeginTransfer("Base", "ClipMuscleConstant", nullptr, false);
    muscleclip::MuscleClipField field{&clip, &allocator};
    field.Transfer(read);
    read.EndTransfer();
    read.GetReader().End();
}

BlobBytes Image(const ClipMuscleConstant& clip)
{
    BlobBytes image(kMemTempAlloc);
    BlobWriteTransfer writer(image, 0);
    WriteMuscleClipImage(clip, writer);
    return image;
}
} // namespace

class MuscleClipStoredForm : public testing::Test
{
protected:
    // 10 words, 6 samples, 2 constants, 3 value deltas and 4 reference-pose values, plus a few
    // non-default settings.
    ClipMuscleConstant* MakeFilledClip()
    {
        ClipMuscleConstant* clip = CreateDefaultMuscleClip(source);
        Clip* curves = CreateEmptyClip(source);
        clip->m_Clip = curves;
        curves->m_StreamedClip.dataSize = 10;
        curves->m_StreamedClip.data = FillArray<uint32_t>(source, 10, 0.0f);
        curves->m_DenseClip.m_FrameCount = 3;
        curves->m_DenseClip.m_CurveCount = 2;
        curves->m_DenseClip.m_SampleRate = 30.0f;
        curves->m_DenseClip.m_SampleArraySize = 6;
        curves->m_DenseClip.m_SampleArray = FillArray<float>(source, 6, 10.0f);
        curves->m_ConstantClip.curveCount = 2;
        curves->m_ConstantClip.data = FillArray<float>(source, 2, 20.0f);
        clip->m_ValueArrayCount = 3;
        clip->m_ValueArrayDelta = FillArray<ValueDelta>(source, 3, 30.0f);
        clip->m_ValueArrayReferencePoseCount = 4;
        clip->m_ValueArrayReferencePose = FillArray<float>(source, 4, 40.0f);
        clip->m_StopTime = 2.5f;
        clip->m_IndexArray[7] = 3;
        clip->m_IndexArray[48] = 5;
        clip->m_LoopBlend = true;
        clip->m_DeltaPose.m_TDoFArray[4] = math::float4{1.0f, 2.0f, 3.0f, 0.0f};
        clip->m_DeltaPose.m_GoalArray[2].m_WeightR = 0.25f;
        return clip;
    }

    ChainedAllocator source{4096, kMemAnimation};
    ChainedAllocator target{4096, kMemAnimation};
};

TEST_F(MuscleClipStoredForm, ImageSizeCountsTheRootTheClipAndEveryArray)
{
    BlobSizeTransfer root;
    TransferMuscleClipSize(root);
    EXPECT_EQ(root.GetSize(), 2400u);
    ClipMuscleConstant* empty = CreateDefaultMuscleClip(source);
    EXPECT_EQ(ComputeMuscleClipSize(*empty), 2400u);
    ClipMuscleConstant* filled = MakeFilledClip();
    EXPECT_EQ(ComputeMuscleClipSize(*filled), 2584u);
    // m_Clip points at the record right after the root.
    const BlobBytes image = Image(*filled);
    int64_t offset;
    std::memcpy(&offset, image.data() + offsetof(ClipMuscleConstant, m_Clip), 8);
    EXPECT_EQ(offset, int64_t(2400 - offsetof(ClipMuscleConstant, m_Clip)));
}

TEST_F(MuscleClipStoredForm, BinaryAndTypeTreeRoundTripsGiveIdenticalImages)
{
    ClipMuscleConstant* original = MakeFilledClip();
    const dynamic_array<uint8_t> bytes = WriteMuscleClipBinary(*original);
    const BlobBytes expected = Image(*original);

    ClipMuscleConstant* binary = CreateDefaultMuscleClip(target);
    ASSERT_TRUE(ReadMuscleClipBinary(*binary, target, bytes));
    const BlobBytes binaryImage = Image(*binary);
    ASSERT_EQ(binaryImage.size(), expected.size());
    EXPECT_EQ(std::memcmp(binaryImage.data(), expected.data(), expected.size()), 0);

    TypeTree tree;
    BuildMuscleClipTree(*original, tree);
    ChainedAllocator typeTreeTarget(4096, kMemAnimation);
    ClipMuscleConstant* throughTree = CreateDefaultMuscleClip(typeTreeTarget);
    ReadMuscleClipTree(*throughTree, typeTreeTarget, tree, bytes);
    const BlobBytes treeImage = Image(*throughTree);
    ASSERT_EQ(treeImage.size(), expected.size());
    EXPECT_EQ(std::memcmp(treeImage.data(), expected.data(), expected.size()), 0);
}

TEST_F(MuscleClipStoredForm, ReservingTheImageSizeHoldsTheWholeReadInOneBlock)
{
    ClipMuscleConstant* original = MakeFilledClip();
    const dynamic_array<uint8_t> bytes = WriteMuscleClipBinary(*original);
    ChainedAllocator exact(4096, kMemAnimation);
    exact.Reserve(ComputeMuscleClipSize(*original));
    ClipMuscleConstant* read = CreateDefaultMuscleClip(exact);
    ASSERT_TRUE(ReadMuscleClipBinary(*read, exact, bytes));
    EXPECT_EQ(exact.GetFirstBlock(), exact.GetCurrentBlock());
    EXPECT_EQ(read->m_ValueArrayReferencePose[3], 44.0f);
}

TEST_F(MuscleClipStoredForm, DefaultClipWritesAnEmptyClipAndItsDefaults)
{
    ClipMuscleConstant defaults;
    const dynamic_array<uint8_t> bytes = WriteMuscleClipBinary(defaults);
    ClipMuscleConstant* read = CreateDefaultMuscleClip(target);
    read->m_StopTime = 7.0f;
    ASSERT_TRUE(ReadMuscleClipBinary(*read, target, bytes));
    ASSERT_FALSE(read->m_Clip.IsNull());
    EXPECT_EQ(GetClipCurveCount(*read->m_Clip), 0u);
    EXPECT_EQ(read->m_StopTime, 1.0f);
    EXPECT_EQ(read->m_IndexArray[0], -1);
    EXPECT_EQ(read->m_IndexArray[199], -1);
    EXPECT_TRUE(read->m_StartAtOrigin);
    EXPECT_TRUE(read->m_KeepOriginalPositionY);
    EXPECT_TRUE(ValidateMuscleClip(*read, nullptr));
}

TEST_F(MuscleClipStoredForm, OldStoredVersionsConvertOnTypeTreeReads)
{
    ClipMuscleConstant* original = MakeFilledClip();
    original->m_LoopTime = false;
    const dynamic_array<uint8_t> bytes = WriteMuscleClipBinary(*original);
    TypeTree tree;
    BuildMuscleClipTree(*original, tree);

    // Version 2: entries 48..196 move to 51..199; 48 keeps its value. Loop time stays.
    tree.GetNode(tree.Root()).version = 2;
    ClipMuscleConstant* v2 = CreateDefaultMuscleClip(target);
    ReadMuscleClipTree(*v2, target, tree, bytes);
    EXPECT_EQ(v2->m_IndexArray[48], 5);
    EXPECT_EQ(v2->m_IndexArray[51], 5);
    EXPECT_EQ(v2->m_IndexArray[7], 3);
    EXPECT_FALSE(v2->m_LoopTime);

    // Version 1: m_LoopTime from m_LoopBlend as well.
    tree.GetNode(tree.Root()).version = 1;
    ClipMuscleConstant* v1 = CreateDefaultMuscleClip(target);
    ReadMuscleClipTree(*v1, target, tree, bytes);
    EXPECT_TRUE(v1->m_LoopTime);
    EXPECT_EQ(v1->m_IndexArray[51], 5);

    // The current version converts nothing.
    tree.GetNode(tree.Root()).version = 3;
    ClipMuscleConstant* v3 = CreateDefaultMuscleClip(target);
    ReadMuscleClipTree(*v3, target, tree, bytes);
    EXPECT_EQ(v3->m_IndexArray[51], -1);
    EXPECT_FALSE(v3->m_LoopTime);
}

TEST(MuscleClipPoseUpgrade, VersionOneTranslationSlotsMoveToTheirNewPlaces)
{
    math::float4 tdof[kTDoFCount];
    for (int i = 0; i < kTDoFCount; ++i)
        tdof[i] = math::float4{float(i), 0.0f, 0.0f, 0.0f};
    muscleclip::UpgradeTDoFArray(tdof, 8);
    EXPECT_EQ(tdof[17].x, 7.0f);
    EXPECT_EQ(tdof[13].x, 6.0f);
    EXPECT_EQ(tdof[9].x, 5.0f);
    EXPECT_EQ(tdof[5].x, 4.0f);
    EXPECT_EQ(tdof[4].x, 4.0f);
    EXPECT_EQ(tdof[8].x, 0.0f);
    EXPECT_EQ(tdof[20].x, 0.0f);
}

TEST_F(MuscleClipStoredForm, StreamOfOneTwoKeyCurveHoldsFourFrames)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 3.0f));
    const AnimationCurve* curves[] = {&curve};
    dynamic_array<uint32_t> words(kMemTempAlloc);
    BuildStreamedClipWords(curves, 1, words);
    float times[4];
    uint32_t word = 0;
    int frames = 0;
    while (word + 2 <= words.size() && frames < 4)
    {
        std::memcpy(&times[frames++], &words[word], 4);
        word += 2 + 5 * words[word + 1];
    }
    ASSERT_EQ(frames, 4);
    EXPECT_EQ(word, words.size());
    EXPECT_EQ(times[0], -FLT_MAX);
    EXPECT_EQ(times[1], 0.0f);
    EXPECT_EQ(times[2], 1.0f);
    EXPECT_TRUE(std::isinf(times[3]) && times[3] > 0.0f);
    EXPECT_EQ(words[words.size() - 1], 0u);

    Clip* clip = CreateEmptyClip(source);
    SetStreamedClip(*clip, words, 1, source);
    ClipMuscleConstant* muscle = CreateDefaultMuscleClip(source);
    muscle->m_Clip = clip;
    EXPECT_TRUE(ValidateMuscleClip(*muscle, nullptr));
}

TEST_F(MuscleClipStoredForm, ValidationRefusesInconsistentClips)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 3.0f));
    const AnimationCurve* curves[] = {&curve};
    dynamic_array<uint32_t> words(kMemTempAlloc);
    BuildStreamedClipWords(curves, 1, words);

    struct Case
    {
        const char* name;
        void (*spoil)(ClipMuscleConstant&);
    };
    const Case cases[] = {
        {"missing terminator", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.dataSize -= 2; }},
        {"curve index past the count", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[2] = 1; }},
        {"decreasing times",
         [](ClipMuscleConstant& c) {
             const float late = 2.0f;
             std::memcpy(&c.m_Clip->m_StreamedClip.data[0], &late, 4);
         }},
        {"key count past the words", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[1] = 0x40000000u; }},
        {"dense count", [](ClipMuscleConstant& c) {
             c.m_Clip->m_DenseClip.m_FrameCount = 2;
             c.m_Clip->m_DenseClip.m_CurveCount = 1;
         }},
        {"streamed curves without keys", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.curveCount = 1000000; }},
        {"dense curves without frames", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_CurveCount = 1000000; }},
        {"index array", [](ClipMuscleConstant& c) { c.m_IndexArray[3] = 1; }},
        {"negative index", [](ClipMuscleConstant& c) { c.m_IndexArray[3] = -2; }},
        {"value delta count", [](ClipMuscleConstant& c) { c.m_ValueArrayCount = 2; }},
    };
    for (const Case& test : cases)
    {
        ChainedAllocator allocator(4096, kMemAnimation);
        ClipMuscleConstant* muscle = CreateDefaultMuscleClip(allocator);
        Clip* clip = CreateEmptyClip(allocator);
        SetStreamedClip(*clip, words, 1, allocator);
        muscle->m_Clip = clip;
        test.spoil(*muscle);
        core::string reason;
        EXPECT_FALSE(ValidateMuscleClip(*muscle, &reason)) << test.name;
        EXPECT_FALSE(reason.empty()) << test.name;
    }
}

TEST_F(MuscleClipStoredForm, StaticVectorCountsAboveCapacityAreClampedAndSkipped)
{
    // A stored goal array of 6 goals reads 4 and the fields after it stay in step.
    ClipMuscleConstant* original = MakeFilledClip();
    dynamic_array<uint8_t> bytes = WriteMuscleClipBinary(*original);
    // The goal array's count follows m_RootX (40 bytes) and the two look-at vectors (28 bytes).
    const size_t countAt = 40 + 12 + 16;
    int32_t count;
    std::memcpy(&count, bytes.data() + countAt, 4);
    ASSERT_EQ(count, 4);
    count = 6;
    std::memcpy(bytes.data() + countAt, &count, 4);
    const size_t goalBytes = 40 + 4 + 4 + 12 + 4;
    dynamic_array<uint8_t> extra(kMemTempAlloc);
    extra.resize_initialized(goalBytes * 2, 0);
    bytes.insert(bytes.begin() + countAt + 4 + 4 * goalBytes, extra.begin(), extra.end());
    ClipMuscleConstant* read = CreateDefaultMuscleClip(target);
    ASSERT_TRUE(ReadMuscleClipBinary(*read, target, bytes));
    EXPECT_EQ(read->m_DeltaPose.m_GoalArray[2].m_WeightR, 0.25f);
    EXPECT_EQ(read->m_StopTime, 2.5f);
    EXPECT_EQ(read->m_ValueArrayReferencePose[3], 44.0f);
}
