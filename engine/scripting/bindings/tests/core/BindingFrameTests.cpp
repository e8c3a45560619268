#include <gmock/gmock.h>
#include "engine/core/curves/AnimationCurve.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/bindings/tests/BindingsFixture.h"
#include "engine/scripting/runtime/ManagedArray.h"

using testing::HasSubstr;

namespace
{
class BindingFrame : public BindingsTest
{
};

TEST_F(BindingFrame, CallsOnADestroyedEngineObjectThrowAnEmptyNullReference)
{
    GameObject& door = NewGameObject("Door");
    System::Object* managedDoor = Managed(&door);
    System::Object* managedTransform = Managed(door.GetTransform());
    DestroyObjectHighLevel(&door);

    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { Body<icall::GameObject_get_layer>()(managedDoor); }));
    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { Body<icall::Component_get_gameObject>()(managedTransform); }));
    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { Body<icall::Object_GetName>()(nullptr); }));
    // The reference itself stays usable: only the native side is gone.
    EXPECT_EQ(nullptr, GetCachedPtr(managedDoor));
}

TEST_F(BindingFrame, AWrapperWithoutNativeInstanceThrowsForTheSelf)
{
    for (System::Object* self : {static_cast<System::Object*>(nullptr), NewWrapper(nullptr)})
    {
        std::string thrown = ThrownText([&] { Body<icall::AnimationCurve_Evaluate>()(self, 0.5f); });
        EXPECT_THAT(thrown, HasSubstr("System.ArgumentNullException"));
        EXPECT_THAT(thrown, HasSubstr("_reder_self"));
        EXPECT_THAT(ThrownText([&] { Body<icall::Gradient_Cleanup>()(self); }), HasSubstr("_reder_self"));
    }
}

TEST_F(BindingFrame, NullStringsAreEmptyCoreStringsAndNullCStrings)
{
    ManagedStringArgument null({nullptr});
    EXPECT_TRUE(null.Text().empty());
    EXPECT_EQ(nullptr, null.CString());

    ManagedStringArgument name(ManagedText("Crate"));
    EXPECT_STREQ("Crate", name.CString());
    EXPECT_EQ("Crate", std::string(name.Text().c_str()));
}

TEST_F(BindingFrame, NullArraysGiveEmptyViewsAndArraysAreSeenInPlace)
{
    ManagedArrayView<int32_t> empty(nullptr);
    EXPECT_EQ(0u, empty.size());

    Ref<System::Array<int32_t>> numbers = System::Array<int32_t>::New(3);
    (*numbers)[1] = 7;
    ManagedArrayView<int32_t> view(numbers.Get());
    ASSERT_EQ(3u, view.size());
    EXPECT_EQ(7, view.begin()[1]);
    EXPECT_EQ(static_cast<const void*>(&(*numbers)[0]), static_cast<const void*>(view.begin()));
    EXPECT_FALSE(view.Elements().owns_data());

    // A curve made from a null key array has no keys.
    void* curve = Body<icall::AnimationCurve_Internal_Create>()(nullptr);
    EXPECT_EQ(0, static_cast<AnimationCurve*>(curve)->GetKeyCount());
    Body<icall::AnimationCurve_Internal_Destroy>()(curve);
}

TEST_F(BindingFrame, KeyframesNeedTheirManagedClass)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(1.0f, 2.0f));
    curve.AddKey(Keyframe(3.0f, 4.0f));
    System::Object* wrapper = NewWrapper(&curve);

    // This core module has no Keyframe class.
    EXPECT_EQ("System.ArgumentException: Cannot unmarshal. No scripting class type for element!",
              ThrownText([&] { Body<icall::AnimationCurve_GetKeys>()(wrapper); }));

    System::ArrayBase* keys = KeyframeArrayToManaged(curve.GetKeys(), ManagedClassOf<bindings_fixture::Keyframe>());
    ASSERT_EQ(2u, ManagedArrayLength(keys));
    const auto* copied = static_cast<const bindings_fixture::Keyframe*>(ManagedArrayElementAddress(keys, 0, sizeof(Keyframe)));
    EXPECT_EQ(3.0f, copied[1].time);
    EXPECT_EQ(4.0f, copied[1].value);
    EXPECT_EQ(curve.GetKey(1).outWeight, copied[1].outWeight);
}

TEST_F(BindingFrame, InstanceIDZeroIsNull)
{
    GameObject& door = NewGameObject("Door");
    EXPECT_EQ(nullptr, InstanceIDToObject(0));
    EXPECT_EQ(&door, InstanceIDToObject(door.GetInstanceID()));
    EXPECT_EQ(nullptr, Body<icall::Object_FindObjectFromInstanceID>()(0));
    EXPECT_EQ(Managed(&door), Body<icall::Object_FindObjectFromInstanceID>()(door.GetInstanceID()));
}
} // namespace
