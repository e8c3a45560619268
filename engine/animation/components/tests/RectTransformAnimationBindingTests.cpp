// RectTransform fields animated by a legacy clip: the writes go through the RectTransform, so the
// rectangle and the local position follow the animated values.
#include <gtest/gtest.h>
#include "engine/animation/components/RavidezAnimation.h"
#include "engine/animation/components/RectTransformAnimationBinding.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/RectTransform.h"

namespace
{
class RectTransformCurves : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        CreateAnimationModule();
        RegisterRectTransformAnimationBinding();
    }
    void TearDown() override
    {
        DestroyAnimationModule();
        AnimationComponentsTest::TearDown();
    }
    UI::RectTransform& MakeRect(GameObject& gameObject)
    {
        core::string error;
        Object* rect = AddComponentByName(gameObject, "RectTransform", error);
        EXPECT_NE(rect, nullptr) << error.c_str();
        return *static_cast<UI::RectTransform*>(rect);
    }
    static void Sample(Animation& animation, const char* state, float time)
    {
        AnimationState& playing = *animation.GetState(core::string(state));
        playing.SetFlag(AnimationState::kEnabled, true);
        playing.SetTime(time);
        playing.m_Weight = 1.0f;
        animation.Sample();
    }
};

TEST_F(RectTransformCurves, AnimatedPlacementMovesTheRectangleAndTheLocalPosition)
{
    GameObject& root = NewGameObject("canvas");
    UI::RectTransform& parent = MakeRect(root);
    parent.SetSizeDelta(Vector2f(200, 100));
    GameObject& child = NewChild(root, "panel");
    UI::RectTransform& panel = MakeRect(child);

    AnimationClip& clip = PositionClip("slide", "unused", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    const TypeRecord* rectType = TypeOf<UI::RectTransform>();
    clip.AddFloatCurve(LinearCurve(0.0f, 40.0f), "panel", rectType, "m_AnchoredPosition.x");
    clip.AddFloatCurve(LinearCurve(100.0f, 20.0f), "panel", rectType, "m_SizeDelta.y");
    clip.AddFloatCurve(LinearCurve(0.0f, 1.0f), "panel", rectType, "m_Pivot.y");
    clip.AddFloatCurve(LinearCurve(0.0f, -8.0f), "panel", rectType, "m_LocalPosition.z");
    clip.ClipWasModified(false);
    Animation& animation = NewAnimation(root, {&clip});

    Sample(animation, "slide", 0.5f);
    EXPECT_FLOAT_EQ(panel.GetAnchoredPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(panel.GetSizeDelta().y, 60.0f);
    EXPECT_FLOAT_EQ(panel.GetSizeDelta().x, 100.0f) << "the other component is kept";
    EXPECT_FLOAT_EQ(panel.GetPivot().y, 0.5f);
    const Rectf rect = panel.GetRect();
    EXPECT_FLOAT_EQ(rect.height, 60.0f);
    EXPECT_FLOAT_EQ(rect.y, -30.0f);
    const Vector3f local = panel.GetLocalPosition();
    EXPECT_FLOAT_EQ(local.x, 20.0f) << "the anchored position moved the transform";
    EXPECT_FLOAT_EQ(local.z, -4.0f);

    Sample(animation, "slide", 1.0f);
    EXPECT_FLOAT_EQ(panel.GetLocalPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(panel.GetRect().y, -20.0f) << "pivot 1 puts the rectangle below the position";
}

TEST_F(RectTransformCurves, FieldsBindByNameOnlyAsFloatCurves)
{
    RectTransformPropertyBinding binding;
    RegisterRectTransformProperties(binding);
    GenericBinding generic;
    for (const char* name : {"m_LocalPosition.z", "m_AnchoredPosition.y", "m_AnchorMin.x", "m_AnchorMax.y", "m_SizeDelta.x", "m_Pivot.x"})
        EXPECT_TRUE(binding.GenerateBinding(core::string(name), false, generic)) << name;
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_LocalPosition.x"), false, generic)) << "x and y come from the anchors";
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Pivot.x"), true, generic));
}
} // namespace
