// Clips made at run time get their run-time form: which part each curve goes to, the bindings and
// the animator curve table in curve order, object-reference curves and their mapping, and the
// curves that are refused, among them weighted ones that cannot be resampled.
#include <gtest/gtest.h>
#include <limits>
#include <string_view>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/MuscleClipBuilder.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/animation/runtime/Clip.h"
#include "engine/animation/runtime/HumanCurveAttributes.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Transform.h"
#include "engine/serialize/ObjectBytes.h"
#include "fuzz/FuzzRegression.h"

namespace
{
AnimationCurve TenKeysOverOneSecond()
{
    AnimationCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.AddKey(Keyframe(float(i) / 9.0f, float(i % 3)));
    return curve;
}

AnimationCurveVec3 LinearX(float to)
{
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(to, 0.0f, 0.0f)));
    curve.GetKey(0).outSlope = curve.GetKey(1).inSlope = Vector3f(to, 0.0f, 0.0f);
    return curve;
}

class MuscleClipBuilding : public AnimationComponentsTest
{
protected:
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        Animator::RegisterClass("Animation");
    }
};

TEST_F(MuscleClipBuilding, CurvesGoToTheCheapestPart)
{
    const AnimationCurve tenKeys = TenKeysOverOneSecond();
    EXPECT_EQ(ClassifyFloatCurve(tenKeys, false, 60.0f), kCurvePartDense) << "10 x 28 bytes is not below 60 x 4";
    EXPECT_EQ(ClassifyFloatCurve(tenKeys, true, 60.0f), kCurvePartStreamed) << "high quality never samples";
    AnimationCurve crowded;
    crowded.AddKey(Keyframe(0.0f, 0.0f));
    crowded.AddKey(Keyframe(0.005f, 1.0f));
    crowded.AddKey(Keyframe(0.02f, 0.0f));
    EXPECT_EQ(ClassifyFloatCurve(crowded, false, 60.0f), kCurvePartStreamed) << "keys closer than a frame";
    EXPECT_EQ(ClassifyFloatCurve(AnimationCurve(), false, 60.0f), kCurvePartNone);

    AnimationCurveVec3 still;
    still.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 2.0f, 3.0f)));
    still.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(ClassifyVector3Curve(still, true, 60.0f), kCurvePartConstant);
    AnimationCurveQuat flipping;
    flipping.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.6f, 0.0f, 0.8f)));
    flipping.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, -0.6f, 0.0f, -0.8f)));
    EXPECT_EQ(ClassifyRotationCurve(flipping, false, 60.0f), kCurvePartConstant) << "q and -q are one rotation";
}

TEST_F(MuscleClipBuilding, ABuiltClipKeepsCurveOrderInItsBindingsAndAnimatorTable)
{
    AnimationClip& clip = NewClip();
    clip.SetUseHighQualityCurve(true);
    clip.AddPositionCurve(LinearX(4.0f), "Arm");
    const TypeRecord* animator = TypeOf<Animator>();
    clip.AddFloatCurve(TenKeysOverOneSecond(), "", animator, GetHumanCurveName(7));
    clip.AddFloatCurve(TenKeysOverOneSecond(), "", animator, GetHumanCurveName(20));
    AnimationCurveVec3 still;
    still.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(5.0f, 6.0f, 7.0f)));
    still.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(5.0f, 6.0f, 7.0f)));
    clip.AddScaleCurve(still, "");
    clip.GenerateMuscleClip();

    const ClipMuscleConstant* muscle = clip.GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    EXPECT_EQ(muscle->m_IndexArray[7], 3);
    EXPECT_EQ(muscle->m_IndexArray[20], 4);
    const AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    ASSERT_EQ(bindings.genericBindings.size(), 4u);
    EXPECT_EQ(bindings.genericBindings[0].attribute, 1u);
    EXPECT_EQ(bindings.genericBindings[0].path, ComputeCrc32(std::string_view("Arm")));
    EXPECT_EQ(bindings.genericBindings[1].customType, 8) << "an animator channel";
    EXPECT_EQ(bindings.genericBindings[3].attribute, 3u) << "the constant scale last";
    const Clip& curves = *muscle->m_Clip;
    EXPECT_EQ(curves.m_StreamedClip.curveCount, 5u);
    ASSERT_EQ(curves.m_ConstantClip.curveCount, 3u);
    EXPECT_EQ(curves.m_ConstantClip.data[2], 7.0f) << "the first key's value";
}

TEST_F(MuscleClipBuilding, AFewDenseCurvesInALongClipAreStreamedInstead)
{
    AnimationClip& clip = NewClip();
    clip.SetUseHighQualityCurve(false);
    clip.AddFloatCurve(TenKeysOverOneSecond(), "", TypeOf<components_fixture::AnimatedDial>(), "m_Speed");
    clip.GenerateMuscleClip();
    ASSERT_NE(clip.GetMuscleClip(), nullptr);
    EXPECT_EQ(clip.GetMuscleClip()->m_Clip->m_DenseClip.m_CurveCount, 1u) << "on its own the curve is dense";

    // Another curve stretching the clip to 3 s leaves the short curve dense over a small table.
    AnimationCurve longer;
    longer.AddKey(Keyframe(0.0f, 0.0f));
    longer.AddKey(Keyframe(3.0f, 1.0f));
    clip.AddFloatCurve(longer, "", TypeOf<components_fixture::AnimatedDial>(), "m_Count");
    clip.GenerateMuscleClip();
    EXPECT_EQ(clip.GetMuscleClip()->m_Clip->m_DenseClip.m_CurveCount, 1u) << "a table of 3 s is no reason to stream";

    clip.ClearCurves();
    clip.AddFloatCurve(TenKeysOverOneSecond(), "", TypeOf<components_fixture::AnimatedDial>(), "m_Speed");
    AnimationCurve late;
    late.AddKey(Keyframe(0.0f, 0.0f));
    late.AddKey(Keyframe(100000.0f, 1.0f));
    clip.AddFloatCurve(late, "", TypeOf<components_fixture::AnimatedDial>(), "m_Count");
    clip.GenerateMuscleClip();
    const Clip& curves = *clip.GetMuscleClip()->m_Clip;
    EXPECT_EQ(curves.m_DenseClip.m_FrameCount, 0) << "no table of 6000001 frames for ten keys";
    EXPECT_EQ(curves.m_StreamedClip.curveCount, 2u);
}

TEST_F(MuscleClipBuilding, ObjectReferenceKeysEachGetAMappingEntry)
{
    AnimationClip& clip = NewClip();
    AnimationClip& a = NewClip();
    AnimationClip& b = NewClip();
    dynamic_array<PPtrKeyframe> keys(kMemTempAlloc);
    for (AnimationClip* target : {&a, &b, &a})
    {
        PPtrKeyframe key;
        key.time = float(keys.size());
        key.value = PPtr<Object>(target);
        keys.push_back(key);
    }
    clip.AddPPtrCurve(keys, "", TypeOf<components_fixture::AnimatedDial>(), "m_Target");
    clip.GenerateMuscleClip();
    const AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    ASSERT_EQ(bindings.pptrCurveMapping.size(), 3u) << "no sharing";
    EXPECT_EQ(bindings.pptrCurveMapping[0].GetInstanceID(), a.GetInstanceID());
    EXPECT_EQ(bindings.pptrCurveMapping[1].GetInstanceID(), b.GetInstanceID());
    EXPECT_EQ(bindings.pptrCurveMapping[2].GetInstanceID(), a.GetInstanceID());
    ASSERT_EQ(bindings.genericBindings.size(), 1u);
    EXPECT_EQ(bindings.genericBindings[0].isPPtrCurve, 1);
    EXPECT_NE(clip.GetMuscleClip(), nullptr);
}

TEST_F(MuscleClipBuilding, RefusedCurvesAreReportedAndLeftOut)
{
    AnimationClip& clip = NewClip();
    clip.SetName("Fade");
    clip.AddFloatCurve(TenKeysOverOneSecond(), "Arm", TypeOf<Transform>(), "m_Speed");
    clip.AddFloatCurve(TenKeysOverOneSecond(), "Panel", nullptr, "m_Alpha");
    clip.AddFloatCurve(TenKeysOverOneSecond(), "", nullptr, "m_Alpha");
    LogCapture capture;
    clip.GenerateMuscleClip();
    EXPECT_TRUE(capture.HasMessage("Cannot bind generic curve on Transform component, only position, rotation and scale curve are supported."));
    EXPECT_TRUE(capture.HasMessage("Can't use curve 'm_Alpha' (Panel) in clip 'Fade', because curve type is invalid."));
    EXPECT_TRUE(capture.HasMessage("Can't use curve 'm_Alpha' in clip 'Fade', because curve type is invalid."));
    EXPECT_EQ(capture.Count(), 3u);
    EXPECT_TRUE(clip.GetBindingConstant().genericBindings.empty());
    EXPECT_EQ(clip.GetMuscleClip(), nullptr) << "nothing left: an empty muscle clip of size 0";
    EXPECT_NE(clip.GetMuscleClipPointer(), nullptr);

    AnimationClip& eventsOnly = NewClip();
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.resize_initialized(1);
    eventsOnly.SetEvents(events);
    eventsOnly.GenerateMuscleClip();
    EXPECT_NE(eventsOnly.GetMuscleClip(), nullptr) << "events alone still build";
}

// A weighted curve whose resample would not end (a rate that is not finite) or would fill memory
// (keys far apart) is reported and left out; the rest of the clip builds.
TEST_F(MuscleClipBuilding, WeightedCurvesThatCannotBeResampledAreReportedAndLeftOut)
{
    AnimationCurveQuat turn;
    turn.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    turn.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 0.6f, 0.0f, 0.8f)));
    turn.GetKey(0).weightedMode = kWeightedOut;
    AnimationCurveQuat endless = turn;
    endless.GetKey(1).time = 1.04e21f;
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float rate;
        const AnimationCurveQuat& rotation;
        const char* refusal;
    } cases[] = {
        {30.0f, turn, nullptr},
        {infinity, turn, "at inf samples"},
        {std::numeric_limits<float>::quiet_NaN(), turn, "at nan samples"},
        {30.0f, endless, "at 30 samples"},
    };
    for (const auto& c : cases)
    {
        AnimationClip& clip = NewClip();
        clip.SetName("Turn");
        clip.SetSampleRate(c.rate);
        clip.AddRotationCurve(c.rotation, "Arm");
        clip.AddPositionCurve(LinearX(2.0f), "Arm");
        LogCapture capture;
        clip.GenerateMuscleClip();
        const std::string error = std::string("Can't use curve 'm_LocalRotation' (Arm) in clip 'Turn', because its weighted keys cannot be resampled ") +
                                  (c.refusal != nullptr ? c.refusal : "") + " per second.";
        EXPECT_EQ(capture.HasMessage(error), c.refusal != nullptr) << error;
        EXPECT_EQ(capture.Count(), c.refusal != nullptr ? 1u : 0u) << error;
        ASSERT_NE(clip.GetMuscleClip(), nullptr) << error;
        EXPECT_EQ(clip.GetBindingConstant().genericBindings.size(), c.refusal != nullptr ? 1u : 2u) << error;
    }

    // The stored clip that once resampled until memory ran out, read and rebuilt as its harness does.
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_animation_clip-1");
    ASSERT_GT(input.size(), 2u);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(input.data() + 2, input.data() + input.size());
    AnimationClip& stored = NewClip();
    ReadObjectFromBytes(stored, bytes, 0);
    stored.AwakeAfterLoad(kAwakeAfterLoad);
    stored.SetLegacy(false);
    LogCapture capture;
    stored.GenerateMuscleClip();
    EXPECT_TRUE(capture.HasMessage(
        "Can't use curve 'm_LocalRotation' in clip 'Sebd', because its weighted keys cannot be resampled at 1.04401e+21 samples per second."));
    for (const GenericBinding& binding : stored.GetBindingConstant().genericBindings)
        EXPECT_FALSE(binding.typeID == TypeOf<Transform>()->persistentTypeID && binding.attribute == 2) << "no rotation curve is left";
}
} // namespace
