#include <gmock/gmock.h>
#include <string_view>
#include <type_traits>
#include "engine/core/color/Gradient.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformValues.h"
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/GradientColor32.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/bindings/tests/BindingsFixture.h"

namespace
{
class MathBindings : public BindingsTest
{
};

void ExpectIdentity(const icall::QuaternionABI& q)
{
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(1.0f, q.w);
}

TEST_F(MathBindings, DegenerateRotationsGiveIdentity)
{
    icall::Vector3ABI zero{0.0f, 0.0f, 0.0f};
    icall::Vector3ABI up{0.0f, 1.0f, 0.0f};
    icall::QuaternionABI q{9.0f, 9.0f, 9.0f, 9.0f};
    Body<icall::Quaternion_AngleAxis_Injected>()(90.0f, &zero, &q);
    ExpectIdentity(q);

    LogCapture log;
    q = {9.0f, 9.0f, 9.0f, 9.0f};
    Body<icall::Quaternion_LookRotation_Injected>()(&zero, &up, &q);
    ExpectIdentity(q);
    EXPECT_TRUE(log.HasMessage("Look rotation viewing vector is zero"));

    icall::Vector3ABI axis{0.0f, 2.0f, 0.0f};
    Body<icall::Quaternion_AngleAxis_Injected>()(90.0f, &axis, &q);
    EXPECT_NEAR(0.70710677f, q.y, 1e-6f);
    EXPECT_NEAR(0.70710677f, q.w, 1e-6f);
}

TEST_F(MathBindings, FromToRotationNormalisesAndAnswersIdentityForShortDirections)
{
    icall::Vector3ABI x{1.0f, 0.0f, 0.0f};
    icall::Vector3ABI shortY{0.0f, 0.000009f, 0.0f};
    icall::QuaternionABI q{9.0f, 9.0f, 9.0f, 9.0f};
    Body<icall::Quaternion_FromToRotation_Injected>()(&x, &shortY, &q);
    ExpectIdentity(q);
    q = {9.0f, 9.0f, 9.0f, 9.0f};
    Body<icall::Quaternion_FromToRotation_Injected>()(&shortY, &x, &q);
    ExpectIdentity(q);

    // Long directions are normalised first: x onto 5y is a quarter turn about z.
    icall::Vector3ABI longY{0.0f, 5.0f, 0.0f};
    icall::Vector3ABI longX{3.0f, 0.0f, 0.0f};
    Body<icall::Quaternion_FromToRotation_Injected>()(&longX, &longY, &q);
    EXPECT_NEAR(0.70710677f, q.z, 1e-6f);
    EXPECT_NEAR(0.70710677f, q.w, 1e-6f);
}

TEST_F(MathBindings, LerpClampsAndInverseIsTheConjugate)
{
    icall::QuaternionABI a{0.0f, 0.0f, 0.0f, 2.0f};
    icall::QuaternionABI b{0.0f, 3.0f, 0.0f, 0.0f};
    icall::QuaternionABI r;
    Body<icall::Quaternion_Lerp_Injected>()(&a, &b, 2.0f, &r);
    EXPECT_EQ(1.0f, r.y);
    EXPECT_EQ(0.0f, r.w);
    Body<icall::Quaternion_Lerp_Injected>()(&a, &b, -1.0f, &r);
    EXPECT_EQ(1.0f, r.w);

    icall::QuaternionABI q{1.0f, 2.0f, 3.0f, 4.0f};
    Body<icall::Quaternion_Inverse_Injected>()(&q, &r);
    EXPECT_EQ(-1.0f, r.x);
    EXPECT_EQ(-2.0f, r.y);
    EXPECT_EQ(-3.0f, r.z);
    EXPECT_EQ(4.0f, r.w);
}

TEST_F(MathBindings, HashTextIsLowerCaseHexInByteOrder)
{
    icall::Hash128ABI hash;
    for (uint8_t i = 0; i < 16; ++i)
        hash.bytes[i] = i;
    EXPECT_EQ("000102030405060708090a0b0c0d0e0f", std::string(ManagedStringToCoreString(Body<icall::Hash128_Internal_Hash128ToString_Injected>()(&hash)).c_str()));
}

TEST_F(MathBindings, PropertyNamesAreTheCrcOfTheText)
{
    int32_t id = -1;
    Body<icall::PropertyNameUtils_PropertyNameFromString_Injected>()({nullptr}, &id);
    EXPECT_EQ(0, id);
    Body<icall::PropertyNameUtils_PropertyNameFromString_Injected>()(ManagedText("abc"), &id);
    EXPECT_EQ(int32_t(0x352441C2u), id);
}

TEST_F(MathBindings, CurveWrapModesAndKeys)
{
    void* curve = Body<icall::AnimationCurve_Internal_Create>()(nullptr);
    System::Object* self = NewWrapper(curve);
    // Created clamped at both ends.
    EXPECT_EQ(8, Body<icall::AnimationCurve_get_preWrapMode>()(self));
    struct Case
    {
        int32_t set, read;
    };
    for (Case c : {Case{1, 8}, Case{2, 2}, Case{4, 4}, Case{0, 0}, Case{8, 8}, Case{99, 8}})
    {
        Body<icall::AnimationCurve_set_preWrapMode>()(self, c.set);
        EXPECT_EQ(c.read, Body<icall::AnimationCurve_get_preWrapMode>()(self)) << c.set;
        Body<icall::AnimationCurve_set_postWrapMode>()(self, c.set);
        EXPECT_EQ(c.read, Body<icall::AnimationCurve_get_postWrapMode>()(self)) << c.set;
    }

    icall::KeyframeABI key{1.0f, 5.0f, 0.0f, 0.0f, 0, 1.0f / 3.0f, 1.0f / 3.0f};
    EXPECT_EQ(0, Body<icall::AnimationCurve_AddKey_Internal_Injected>()(self, &key));
    key.value = 7.0f;
    EXPECT_EQ(-1, Body<icall::AnimationCurve_AddKey_Internal_Injected>()(self, &key));
    EXPECT_EQ(1, Body<icall::AnimationCurve_get_length>()(self));
    EXPECT_EQ(5.0f, Body<icall::AnimationCurve_Evaluate>()(self, 1.0f));
    EXPECT_TRUE(Body<icall::AnimationCurve_Internal_Equals>()(self, curve));
    EXPECT_FALSE(Body<icall::AnimationCurve_Internal_Equals>()(self, nullptr));
    Body<icall::AnimationCurve_Internal_Destroy>()(curve);
    Body<icall::AnimationCurve_Internal_Destroy>()(nullptr);
}

Gradient TwoKeyGradient(ColorRGBAf first, ColorRGBAf second)
{
    Gradient gradient;
    GradientColorKey keys[2] = {{first, 0.0f}, {second, 1.0f}};
    gradient.SetColorKeys(keys, 2);
    return gradient;
}

TEST_F(MathBindings, GradientKernelsBlendOrStep)
{
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    const ColorRGBAf blue(0.0f, 0.0f, 1.0f, 1.0f);
    Gradient gradient = TwoKeyGradient(red, blue);
    const float times[4] = {0.5f, 0.0f, 1.0f, 0.25f};
    ColorRGBAf out[4];
    gradient.EvaluateBlended4(times, out);
    EXPECT_NEAR(0.5f, out[0].r, 1e-4f);
    EXPECT_NEAR(0.5f, out[0].b, 1e-4f);
    EXPECT_EQ(0.0f, out[0].g);
    EXPECT_NEAR(0.75f, out[3].r, 1e-4f);
    gradient.EvaluateFixed4(times, out);
    EXPECT_EQ(1.0f, out[0].b);
    EXPECT_EQ(0.0f, out[0].r);
    EXPECT_EQ(1.0f, out[1].r);

}

// Sets the key counts as stored data would, without the setters' repair.
struct StoredKeyCounts
{
    uint8_t colorKeys;
    uint8_t alphaKeys;
    template<class T>
    void Transfer(T& value, const char* name, uint32_t = 0)
    {
        if constexpr (std::is_same_v<T, uint8_t>)
            value = std::string_view(name) == "m_NumColorKeys" ? colorKeys : alphaKeys;
    }
};

TEST_F(MathBindings, StoredKeyCountsOutsideTwoToEight)
{
    // One colour key: white whatever the key holds.
    Gradient single = TwoKeyGradient(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    StoredKeyCounts one{1, 2};
    single.Transfer(one);
    ColorRGBA32 white = GradientEvaluateColor32(single, 0.3f);
    EXPECT_EQ(255, white.r);
    EXPECT_EQ(255, white.g);
    EXPECT_EQ(255, white.b);

    // Counts above eight read no key beyond the eighth.
    Gradient many = TwoKeyGradient(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    StoredKeyCounts tooMany{200, 200};
    many.Transfer(tooMany);
    ColorRGBA32 end = GradientEvaluateColor32(many, 1.0f);
    EXPECT_EQ(255, end.a);
}

TEST_F(MathBindings, EightBitConversionRoundsAndClamps)
{
    struct Case
    {
        float value;
        int byte;
    };
    for (Case c : {Case{0.5f, 128}, Case{1.2f, 255}, Case{-0.3f, 0}, Case{0.0f, 0}, Case{1.0f, 255}})
        EXPECT_EQ(c.byte, GradientComponentToByte(c.value)) << c.value;

    // No time clamp before the kernel: a time past the end still reads the last key.
    Gradient gradient = TwoKeyGradient(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(255, GradientEvaluateColor32(gradient, 3.0f).b);
    EXPECT_EQ(128, GradientEvaluateColor32(gradient, 0.5f).b);
}

TEST_F(MathBindings, GradientWrapper)
{
    void* gradient = Body<icall::Gradient_Init>()();
    System::Object* self = NewWrapper(gradient);
    icall::ColorABI color{};
    Body<icall::Gradient_Evaluate_Injected>()(self, 0.5f, &color);
    EXPECT_EQ(1.0f, color.r);
    EXPECT_EQ(1.0f, color.a);
    EXPECT_TRUE(Body<icall::Gradient_Internal_Equals>()(self, gradient));
    EXPECT_FALSE(Body<icall::Gradient_Internal_Equals>()(self, nullptr));
    Body<icall::Gradient_Cleanup>()(self);
}

TEST_F(MathBindings, InverseKernelsUndoScaleAndMirroring)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject& child = NewGameObject("Child", &parent);
    Transform& parentTransform = *parent.GetTransform();
    Transform& childTransform = *child.GetTransform();

    parentTransform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Vector3f local = parentTransform.InverseTransformPoint(Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(2.0f, local.x);

    parentTransform.SetLocalScale(Vector3f(0.0f, 1.0f, 1.0f));
    local = parentTransform.InverseTransformPoint(Vector3f(4.0f, 3.0f, 0.0f));
    EXPECT_EQ(0.0f, local.x);
    EXPECT_FLOAT_EQ(3.0f, local.y);

    // Mirrored on x: the world rotation about y stored under it negates y and z, keeps x.
    parentTransform.SetLocalScale(Vector3f(-1.0f, 1.0f, 1.0f));
    const Quaternionf world(0.1f, 0.2f, 0.3f, 0.927362f);
    childTransform.SetRotation(world);
    Quaternionf stored = childTransform.GetLocalRotation();
    EXPECT_NEAR(0.1f, stored.x, 1e-5f);
    EXPECT_NEAR(-0.2f, stored.y, 1e-5f);
    EXPECT_NEAR(-0.3f, stored.z, 1e-5f);
    EXPECT_NEAR(0.927362f, stored.w, 1e-5f);
}
} // namespace
