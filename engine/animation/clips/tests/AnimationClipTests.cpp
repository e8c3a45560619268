// The AnimationClip asset: its range cache, its notifications, its stored form with the muscle
// clip (binary and type tree), and what a damaged muscle clip from a file does.
#include <gtest/gtest.h>
#include <cstring>
#include "engine/animation/clips/tests/AnimationClipsFixture.h"
#include "engine/animation/runtime/MuscleClipImage.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

namespace
{
dynamic_array<uint8_t> WriteClipBinary(AnimationClip& clip, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(&sink);
    clip.BinaryWrite(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

bool ReadClipBinary(AnimationClip& clip, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(flags, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    clip.BinaryRead(transfer);
    const bool failed = transfer.GetReader().HasFailed();
    transfer.GetReader().End();
    return !failed;
}

void ReadClipTypeTree(AnimationClip& clip, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    clip.ReadTypeTree(transfer);
    transfer.GetReader().End();
}

BlobBytes ImageOf(const ClipMuscleConstant& clip)
{
    BlobBytes image(kMemTempAlloc);
    BlobWriteTransfer writer(image, 0);
    WriteMuscleClipImage(clip, writer);
    return image;
}

// A stored version-5 clip: "m_AnimationType" and "m_UseCompression" in place of "m_Compressed".
struct StoredVersion5Clip
{
    int32_t animationType = 2;
    bool useCompression = true;
    static const char* GetTypeString() { return "AnimationClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(animationType, "m_AnimationType");
        transfer.Transfer(useCompression, "m_UseCompression", kMetaAlign);
    }
};

AnimationCurveQuat RotationCurveFrom(float firstTime)
{
    AnimationCurveQuat curve;
    KeyframeTpl<Quaternionf> key;
    key.time = firstTime;
    key.value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    curve.AddKey(key);
    key.time = 1.0f;
    curve.AddKey(key);
    return curve;
}
} // namespace

class AnimationClipAsset : public AnimationClipsTest
{
};

TEST_F(AnimationClipAsset, RangeIsCachedUntilTheClipChanges)
{
    AnimationClip& clip = NewClip();
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.0f, 0.0f)) << "a fresh clip's cache counts as valid";
    clip.ClipWasModified();
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(clip.GetLength(), 1.0f);

    dynamic_array<PPtrKeyframe> keys(kMemTempAlloc);
    keys.push_back(PPtrKeyframe{0.0f, {}});
    keys.push_back(PPtrKeyframe{2.0f, {}});
    clip.SetSampleRate(30.0f);
    clip.AddPPtrCurve(keys, "", nullptr, "m_Sprite", PPtr<MonoScript>::FromInstanceID(42));
    EXPECT_EQ(clip.GetPPtrCurves()[0].script.GetInstanceID(), 42) << "the curve keeps its script";
    EXPECT_EQ(clip.GetRange().second, 1.0f) << "adders do not invalidate";
    clip.ClipWasModified();
    EXPECT_FLOAT_EQ(clip.GetRange().second, 2.0f + 1.0f / 30.0f);

    AnimationClip& curves = NewClip();
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.5f, 0.0f));
    curve.AddKey(Keyframe(1.0f, 1.0f));
    curves.AddFloatCurve(curve, "", nullptr, "x");
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.resize_initialized(2);
    events[0].time = 3.0f;
    events[1].time = 0.75f;
    curves.SetEvents(events);
    curves.ClipWasModified(false);
    EXPECT_EQ(curves.GetRange(), std::make_pair(0.5f, 3.0f));
    EXPECT_EQ(curves.GetLength(), 3.0f) << "the length is the stop, not stop - start";
}

TEST_F(AnimationClipAsset, UsersHearChangesAndDeletionSubscribersHearClearsAndDestruction)
{
    AnimationClip& clip = NewClip();
    ObjectLinkList& user = NewUserLinks();
    clip.AddObjectUser(user);
    clip.SetName("Run");
    EXPECT_EQ(ModifyCount(), 1);
    clip.SetName("Run");
    EXPECT_EQ(ModifyCount(), 1) << "the same name sends nothing";
    clip.SetName("run");
    EXPECT_EQ(ModifyCount(), 2) << "case matters";
    clip.ClipWasModified();
    EXPECT_EQ(ModifyCount(), 3);

    std::vector<int32_t> codes;
    ChangeListener subscription;
    subscription.Subscribe(clip.GetChangeListeners(), &codes, [](void* data, int32_t code) { static_cast<std::vector<int32_t>*>(data)->push_back(code); });
    clip.GenerateMuscleClip();
    EXPECT_EQ(codes, std::vector<int32_t>{0});
    EXPECT_EQ(clip.GetMuscleClip(), nullptr) << "nothing to build: an empty muscle clip of size 0";

    DestroyObject(&clip);
    EXPECT_EQ(DeleteCount(), 1);
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(subscription.GetRegistry(), nullptr) << "torn down with its motion";
}

TEST_F(AnimationClipAsset, ADestroyedClipTellsTheLegacyHookFirstAndUnlinksItsStatesItself)
{
    AnimationClip& clip = NewClip();
    const dynamic_array<InstanceID> clips = clip.GetAnimationClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], clip.GetInstanceID()) << "a clip plays itself";
    clip.AddObjectUser(NewUserLinks());
    static LegacyClipLink state;
    state.m_Clip = &clip;
    clip.GetClipUsers().push_back(&state);
    static std::vector<std::string> order;
    static decltype(this) self;
    order.clear();
    self = this;
    ChangeListener listener;
    listener.Subscribe(clip.GetChangeListeners(), nullptr, [](void*, int32_t code) {
        order.push_back("listener " + std::to_string(code) + " after " + std::to_string(self->DeleteCount()) + " deletes");
    });
    // A hook that leaves the states alone: the clip unlinks them itself.
    AnimationClip::SetLegacyClipHook([](AnimationClip* changed, ClipUserList& users) {
        order.push_back(std::string("hook ") + (changed == nullptr ? "null" : "clip") + " with " + std::to_string(users.size()) + " after " +
                        std::to_string(self->DeleteCount()) + " deletes");
    });
    DestroyObject(&clip);
    AnimationClip::SetLegacyClipHook(nullptr);
    EXPECT_EQ(state.m_Clip, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"hook null with 1 after 0 deletes", "listener 1 after 1 deletes"}));
}

TEST_F(AnimationClipAsset, CompressedClipsWarnOnceAboutNegativeKeyTimes)
{
    AnimationClip& clip = NewClip();
    clip.SetName("Jump");
    clip.AddRotationCurve(RotationCurveFrom(0.0f), "a");
    clip.AddRotationCurve(RotationCurveFrom(-0.5f), "b");
    clip.AddRotationCurve(RotationCurveFrom(-0.5f), "c");
    clip.SetCompressed(true);
    LogCapture log;
    const dynamic_array<uint8_t> bytes = WriteClipBinary(clip);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "Animation Clip Jump contains negative time keys. This may cause your animation to look wrong, as negative time keys are not "
              "supported in compressed animation clips!");
    EXPECT_EQ(log.Records()[0].mode, 4);

    AnimationClip& read = NewClip();
    ASSERT_TRUE(ReadClipBinary(read, bytes));
    ASSERT_EQ(read.GetRotationCurves().size(), 3u);
    EXPECT_EQ(read.GetRotationCurves()[1].curve.GetKeyCount(), 2);

    // With the omitting option the packed curves are neither written nor read.
    const dynamic_array<uint8_t> omitted = WriteClipBinary(clip, 0x2000000);
    AnimationClip& empty = NewClip();
    ASSERT_TRUE(ReadClipBinary(empty, omitted, 0x2000000));
    EXPECT_TRUE(empty.GetRotationCurves().empty());
}

TEST_F(AnimationClipAsset, MuscleClipRoundTripsThroughBothReadsIntoOneImage)
{
    AnimationClip& clip = NewClip();
    ClipMuscleConstant* source = MakeFilledMuscleClip(Scratch());
    clip.SetMuscleClip(*source);
    ASSERT_TRUE(clip.HasMuscleClip());
    EXPECT_EQ(clip.GetMuscleClipSize(), 2584u);
    EXPECT_TRUE(clip.HasRootCurves());
    EXPECT_FALSE(clip.HasMotionCurves());
    EXPECT_TRUE(clip.IsLooping());
    EXPECT_FLOAT_EQ(clip.GetAverageDuration(), 2.5f);
    const BlobBytes expected = ImageOf(*clip.GetMuscleClip());
    const dynamic_array<uint8_t> bytes = WriteClipBinary(clip);

    AnimationClip& binary = NewClip();
    LogCapture log;
    ASSERT_TRUE(ReadClipBinary(binary, bytes));
    ASSERT_TRUE(binary.HasMuscleClip());
    EXPECT_EQ(binary.GetMuscleClipSize(), 2584u);
    const BlobBytes binaryImage = ImageOf(*binary.GetMuscleClip());
    ASSERT_EQ(binaryImage.size(), expected.size());
    EXPECT_EQ(std::memcmp(binaryImage.data(), expected.data(), expected.size()), 0);

    TypeTree tree;
    BuildRunningTypeTree(clip, tree, 0);
    AnimationClip& throughTree = NewClip();
    ReadClipTypeTree(throughTree, tree, bytes);
    ASSERT_TRUE(throughTree.HasMuscleClip());
    const BlobBytes treeImage = ImageOf(*throughTree.GetMuscleClip());
    ASSERT_EQ(treeImage.size(), expected.size());
    EXPECT_EQ(std::memcmp(treeImage.data(), expected.data(), expected.size()), 0);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(AnimationClipAsset, WritingAClipWithoutAMuscleClipGivesItTheDefaultOne)
{
    AnimationClip& clip = NewClip();
    EXPECT_EQ(clip.GetAverageDuration(), 0.0f);
    const dynamic_array<uint8_t> bytes = WriteClipBinary(clip);
    ASSERT_NE(clip.GetMuscleClipPointer(), nullptr);
    EXPECT_FALSE(clip.GetMuscleClipPointer()->m_Clip.IsNull()) << "with an empty Clip attached";
    EXPECT_EQ(clip.GetAverageDuration(), 1.0f) << "the default runs from 0 to 1";
    EXPECT_EQ(clip.GetMuscleClip(), nullptr) << "still of size 0";
    EXPECT_TRUE(clip.IsEmpty());
    const dynamic_array<uint8_t> again = WriteClipBinary(clip);
    ASSERT_EQ(again.size(), bytes.size());
    EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0) << "the same bytes as before";
}

TEST_F(AnimationClipAsset, KeysAreOfVersionThreeAndTheirVectorNodesAreMarked)
{
    AnimationClip& clip = NewClip();
    TypeTree tree;
    BuildRunningTypeTree(clip, tree, 0);
    const struct
    {
        const char* list;
        uint32_t valueFlag;
    } cases[] = {{"m_PositionCurves", 0x200000u}, {"m_RotationCurves", 0x200000u}, {"m_FloatCurves", 0u}};
    for (const auto& c : cases)
    {
        const TypeTreeIterator key = tree.Root().FindChildByPath((std::string(c.list) + ".Array.data.curve.m_Curve.Array.data").c_str());
        ASSERT_FALSE(key.IsEnd()) << c.list;
        EXPECT_EQ(key.GetNode().version, 3) << c.list;
        for (const char* field : {"value", "inSlope", "outSlope", "inWeight", "outWeight"})
            EXPECT_EQ(key.FindChildByPath(field).GetNode().metaFlags & 0x200000u, c.valueFlag) << c.list << " " << field;
        EXPECT_EQ(key.FindChildByPath("time").GetNode().metaFlags & 0x200000u, 0u);
    }
}

TEST_F(AnimationClipAsset, ADamagedMuscleClipIsDroppedWithOneError)
{
    AnimationClip& clip = NewClip();
    clip.SetName("Broken");
    ClipMuscleConstant* source = MakeFilledMuscleClip(Scratch());
    source->m_IndexArray[20] = 1000; // a curve the clip does not have
    clip.SetMuscleClip(*source);
    const dynamic_array<uint8_t> bytes = WriteClipBinary(clip);

    AnimationClip& read = NewClip();
    LogCapture log;
    EXPECT_TRUE(ReadClipBinary(read, bytes));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Records()[0].mode, 1);
    EXPECT_FALSE(read.HasMuscleClip());
    EXPECT_EQ(read.GetMuscleClipPointer(), nullptr);
    EXPECT_EQ(read.GetAverageDuration(), 0.0f);
    EXPECT_FALSE(read.IsLooping());
    EXPECT_TRUE(read.IsEmpty());
}

TEST_F(AnimationClipAsset, AStoredSizeBeyondTheBytesReservesOnlyWhatTheyJustify)
{
    AnimationClip& clip = NewClip();
    const dynamic_array<uint8_t> bytes = WriteClipBinary(clip);
    // m_MuscleClipSize follows the bounds; find it by writing a marker size.
    AnimationClip& marked = NewClip();
    ClipMuscleConstant defaults;
    marked.SetMuscleClip(defaults);
    dynamic_array<uint8_t> stored = WriteClipBinary(marked);
    const uint32_t size = 2400;
    uint8_t* at = nullptr;
    for (size_t i = 0; i + 4 <= stored.size(); ++i)
        if (std::memcmp(stored.data() + i, &size, 4) == 0)
        {
            at = stored.data() + i;
            break;
        }
    ASSERT_NE(at, nullptr);
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(at, &huge, 4);
    AnimationClip& read = NewClip();
    EXPECT_TRUE(ReadClipBinary(read, stored));
    EXPECT_EQ(read.GetMuscleClipSize(), huge);
    ASSERT_NE(read.GetMuscleClip(), nullptr);
    EXPECT_EQ(read.GetMuscleClip()->m_StopTime, 1.0f);
    EXPECT_FALSE(bytes.empty());
}

TEST_F(AnimationClipAsset, OldFieldNamesAndTheVersionFiveClipKindReadIntoTheirFields)
{
    for (int32_t kind : {1, 2})
    {
        StoredVersion5Clip stored;
        stored.animationType = kind;
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(stored));
        build.BeginTransfer("Base", "AnimationClip", &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(&sink);
        stored.Transfer(write);
        write.GetWriter().Finish();

        AnimationClip& clip = NewClip();
        ReadClipTypeTree(clip, tree, bytes);
        EXPECT_EQ(clip.IsLegacy(), kind == 1);
        EXPECT_TRUE(clip.IsCompressed()) << "read under its old name";
    }
}
