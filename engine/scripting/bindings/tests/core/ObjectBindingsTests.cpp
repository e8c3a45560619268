#include <gmock/gmock.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/bindings/PlayableABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/bindings/tests/BindingsFixture.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"

using testing::HasSubstr;

namespace
{
class ObjectBindings : public BindingsTest
{
protected:
    static void RemoveScriptForTest(MonoBehaviour& behaviour) { DestroyObjectHighLevel(&behaviour); }
    static std::string NameOf(System::Object* managed)
    {
        return ManagedStringToCoreString(Body<icall::Object_GetName>()(managed)).c_str();
    }
};

TEST_F(ObjectBindings, ATransformNeedsItsGameObject)
{
    GameObject& door = NewGameObject("Door");
    Transform& transform = *door.GetTransform();
    System::Object* managed = Managed(&transform);
    EXPECT_EQ(Body<icall::GameObject_get_transform>()(Managed(&door)), Body<icall::Component_get_transform>()(managed));

    // A transform that lost its GameObject.
    Transform& loose = *NewObject<Transform>();
    System::Object* looseManaged = Managed(&loose);
    EXPECT_EQ("RederEngine.RederException: The component is not attached to any game object!",
              ThrownText([&] { Body<icall::Component_get_transform>()(looseManaged); }));
    System::Object* slot[2] = {Managed(&door), nullptr};
    EXPECT_EQ("System.NullReferenceException: ",
              ThrownText([&] { Body<icall::Component_GetComponentFastPath>()(looseManaged, TypeOf(bindings_fixture::Transform::ClassOf()), &slot[1]); }));
    EXPECT_EQ(nullptr, slot[0]);
    DestroyObject(&loose);
}

TEST_F(ObjectBindings, TheFastPathStoresIntoTheSlotBeforeItsEnd)
{
    GameObject& gameObject = NewGameObject("Door");
    MonoBehaviour& door = AddScript(gameObject, bindings_fixture::Door::ClassOf());
    System::Object* slot[2] = {nullptr, nullptr};
    Body<icall::GameObject_GetComponentFastPath>()(Managed(&gameObject), TypeOf(bindings_fixture::Door::ClassOf()), &slot[1]);
    EXPECT_EQ(Managed(&door), slot[0]);
    EXPECT_EQ(nullptr, slot[1]);
}

TEST_F(ObjectBindings, ComponentQueriesTakeTheirCallersFlags)
{
    GameObject& root = NewGameObject("Root");
    GameObject& child = NewGameObject("Child", &root);
    MonoBehaviour& rootDoor = AddScript(root, bindings_fixture::Door::ClassOf());
    MonoBehaviour& childDoor = AddScript(child, bindings_fixture::Door::ClassOf());
    System::Object* doorType = TypeOf(bindings_fixture::Door::ClassOf());
    child.SetSelfActive(false);

    // Down: an inactive child only with includeInactive.
    root.SetSelfActive(false);
    EXPECT_EQ(Managed(&rootDoor), Body<icall::GameObject_GetComponentInChildren>()(Managed(&root), doorType, false));
    root.SetSelfActive(true);
    RemoveScriptForTest(rootDoor);
    EXPECT_EQ(nullptr, Body<icall::GameObject_GetComponentInChildren>()(Managed(&root), doorType, false));
    EXPECT_EQ(Managed(&childDoor), Body<icall::GameObject_GetComponentInChildren>()(Managed(&root), doorType, true));

    // Up: the inactive start is skipped even though it holds a match.
    EXPECT_EQ(nullptr, Body<icall::GameObject_GetComponentInParent>()(Managed(&child), doorType));

    // With a list: null back, the matches in the list.
    Ref<System::Collections::Generic::List<Ref<System::Object>>> list = New<System::Collections::Generic::List<Ref<System::Object>>>();
    EXPECT_EQ(nullptr, Body<icall::GameObject_GetComponentsInternal>()(Managed(&root), doorType, true, true, true, false, list.Get()));
    EXPECT_EQ(1, list->get_Count());
    EXPECT_EQ("System.ArgumentException: Type cannot be null.", ThrownText([&] { Body<icall::GameObject_GetComponent>()(Managed(&root), nullptr); }));
}

TEST_F(ObjectBindings, CreateAndFindGameObjects)
{
    Ref<bindings_fixture::GameObject> unnamed = New<bindings_fixture::GameObject>();
    Body<icall::GameObject_Internal_CreateGameObject>()(unnamed.Get(), {nullptr});
    EXPECT_EQ("New Game Object", NameOf(unnamed.Get()));
    GameObject* native = static_cast<GameObject*>(GetCachedPtr(unnamed.Get()));
    ASSERT_NE(nullptr, native);
    EXPECT_NE(nullptr, native->GetTransform());

    GameObject& door = NewGameObject("Door");
    EXPECT_EQ(Managed(&door), Body<icall::GameObject_Find>()(ManagedText("Door")));
    EXPECT_EQ(Managed(&door), Body<icall::GameObject_Find>()(ManagedText("/Door")));
    for (const char* path : std::initializer_list<const char*>{"/", "", nullptr, "Gate"})
        EXPECT_EQ(nullptr, Body<icall::GameObject_Find>()(ManagedText(path))) << (path ? path : "null");
}

TEST_F(ObjectBindings, ChildAccessChecksItsIndexAndParent)
{
    GameObject& root = NewGameObject("Root");
    GameObject& child = NewGameObject("Child", &root);
    System::Object* managedRoot = Managed(root.GetTransform());

    EXPECT_EQ(1, Body<icall::Transform_get_childCount>()(managedRoot));
    EXPECT_EQ(Managed(child.GetTransform()), Body<icall::Transform_GetChild>()(managedRoot, 0));
    for (int32_t index : {1, -1})
        EXPECT_EQ("RederEngine.RederException: Transform child out of bounds", ThrownText([&] { Body<icall::Transform_GetChild>()(managedRoot, index); }));

    System::Object* managedChild = Managed(child.GetTransform());
    EXPECT_TRUE(Body<icall::Transform_IsChildOf>()(managedChild, managedRoot));
    EXPECT_TRUE(Body<icall::Transform_IsChildOf>()(managedChild, managedChild));
    EXPECT_FALSE(Body<icall::Transform_IsChildOf>()(managedRoot, managedChild));
    std::string thrown = ThrownText([&] { Body<icall::Transform_IsChildOf>()(managedChild, nullptr); });
    EXPECT_THAT(thrown, HasSubstr("System.ArgumentNullException"));
    EXPECT_THAT(thrown, HasSubstr("parent"));
    EXPECT_EQ(managedRoot, Body<icall::Transform_GetRoot>()(managedChild));
    EXPECT_EQ(managedRoot, Body<icall::Transform_GetParent>()(managedChild));
    EXPECT_EQ(nullptr, Body<icall::Transform_GetParent>()(managedRoot));
}

TEST_F(ObjectBindings, SiblingOrder)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject* children[4];
    for (GameObject*& child : children)
        child = &NewGameObject("Child", &parent);
    System::Object* second = Managed(children[1]->GetTransform());
    Body<icall::Transform_SetAsLastSibling>()(second);
    EXPECT_EQ(3, Body<icall::Transform_GetSiblingIndex>()(second));
    Body<icall::Transform_SetAsFirstSibling>()(second);
    EXPECT_EQ(0, Body<icall::Transform_GetSiblingIndex>()(second));
    EXPECT_EQ(0, Body<icall::Transform_GetSiblingIndex>()(Managed(parent.GetTransform())));
}

TEST_F(ObjectBindings, RelativePathsBacktrackOverChildrenOfTheSameName)
{
    GameObject& root = NewGameObject("Root");
    NewGameObject("a", &root);
    GameObject& secondA = NewGameObject("a", &root);
    GameObject& b = NewGameObject("b", &secondA);
    System::Object* managedRoot = Managed(root.GetTransform());
    auto find = Body<icall::Transform_FindRelativeTransformWithPath>();

    EXPECT_EQ(Managed(b.GetTransform()), find(managedRoot, ManagedText("a/b"), false));
    EXPECT_EQ(managedRoot, find(managedRoot, ManagedText(""), false));
    EXPECT_EQ(managedRoot, find(Managed(secondA.GetTransform()), ManagedText(".."), false));
    EXPECT_EQ(nullptr, find(managedRoot, ManagedText(nullptr), false));
    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { find(nullptr, ManagedText("a"), false); }));
}

TEST_F(ObjectBindings, ParentingKeepsWorldOrLocalPose)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject& child = NewGameObject("Child");
    parent.GetTransform()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    child.GetTransform()->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    System::Object* managedChild = Managed(child.GetTransform());
    icall::Vector3ABI position;

    EXPECT_TRUE(Body<icall::Transform_SetParent>()(managedChild, Managed(parent.GetTransform()), true));
    Body<icall::Transform_get_position_Injected>()(managedChild, &position);
    EXPECT_FLOAT_EQ(1.0f, position.x);

    EXPECT_TRUE(Body<icall::Transform_SetParent>()(managedChild, nullptr, true));
    EXPECT_TRUE(Body<icall::Transform_SetParent>()(managedChild, Managed(parent.GetTransform()), false));
    Body<icall::Transform_get_localPosition_Injected>()(managedChild, &position);
    EXPECT_FLOAT_EQ(1.0f, position.x);
    Body<icall::Transform_get_position_Injected>()(managedChild, &position);
    EXPECT_FLOAT_EQ(11.0f, position.x);

    // A transform cannot go below itself.
    EXPECT_FALSE(Body<icall::Transform_SetParent>()(Managed(parent.GetTransform()), managedChild, true));
}

TEST_F(ObjectBindings, AnchorsWithinTenUnitsInTheLastPlaceChangeNothing)
{
    GameObject& panel = *CreateGameObject("Panel", {"RectTransform"});
    UI::RectTransform& rect = *static_cast<UI::RectTransform*>(panel.GetTransform());
    System::Object* managed = Managed(&rect);
    icall::Vector2ABI anchor{0.25f, 0.5f};
    Body<icall::RectTransform_set_anchorMin_Injected>()(managed, &anchor);
    icall::Vector2ABI read{};
    Body<icall::RectTransform_get_anchorMin_Injected>()(managed, &read);
    EXPECT_EQ(0.25f, read.x);

    // Nearly the same value: the stored one stays, bit for bit.
    icall::Vector2ABI nearly{std::nextafter(std::nextafter(0.25f, 1.0f), 1.0f), 0.5f};
    Body<icall::RectTransform_set_anchorMin_Injected>()(managed, &nearly);
    Body<icall::RectTransform_get_anchorMin_Injected>()(managed, &read);
    EXPECT_EQ(0.25f, read.x);
}

TEST_F(ObjectBindings, ClonesNamesAndTextForms)
{
    GameObject& crate = NewGameObject("Crate");
    System::Object* clone = Body<icall::Object_Internal_CloneSingle>()(Managed(&crate));
    EXPECT_EQ("Crate(Clone)", NameOf(clone));
    EXPECT_EQ("Crate(Clone)(Clone)", NameOf(Body<icall::Object_Internal_CloneSingle>()(clone)));

    GameObject& door = NewGameObject("Door");
    auto text = [](System::Object* managed) { return std::string(ManagedStringToCoreString(Body<icall::Object_ToString>()(managed)).c_str()); };
    EXPECT_EQ("Door (RederEngine.GameObject)", text(Managed(&door)));
    Body<icall::Object_SetName>()(Managed(&door), {nullptr});
    EXPECT_EQ("", NameOf(Managed(&door)));

    System::Object* managedDoor = Managed(&door);
    Body<icall::Object_set_hideFlags>()(managedDoor, 61);
    EXPECT_EQ(61, Body<icall::Object_get_hideFlags>()(managedDoor));
    DestroyObjectHighLevel(&door);
    EXPECT_EQ("null", text(managedDoor));
    EXPECT_EQ("null", text(nullptr));
    EXPECT_EQ("", ThrownText([&] {
                  Body<icall::Object_Destroy>()(nullptr, 0.0f);
                  Body<icall::Object_DestroyImmediate>()(managedDoor, false);
              }));
    EXPECT_EQ(8, Body<icall::Object_GetOffsetOfInstanceIDInCPlusPlusObject>()());
}

TEST_F(ObjectBindings, InvokesByName)
{
    GameObject& gameObject = NewGameObject("Door");
    MonoBehaviour& door = AddScript(gameObject, bindings_fixture::Door::ClassOf());
    System::Object* managed = Managed(&door);
    Body<icall::MonoBehaviour_InvokeDelayed>()(managed, ManagedText("Open"), 1.0f, 0.0f);
    EXPECT_TRUE(Body<icall::MonoBehaviour_IsInvoking>()(managed, ManagedText("Open")));
    EXPECT_TRUE(Body<icall::MonoBehaviour_Internal_IsInvokingAll>()(managed));
    // A null name matches nothing.
    EXPECT_FALSE(Body<icall::MonoBehaviour_IsInvoking>()(managed, {nullptr}));
    Body<icall::MonoBehaviour_CancelInvoke>()(managed, {nullptr});
    EXPECT_TRUE(Body<icall::MonoBehaviour_Internal_IsInvokingAll>()(managed));
    Body<icall::MonoBehaviour_CancelInvoke>()(managed, ManagedText("Open"));
    EXPECT_FALSE(Body<icall::MonoBehaviour_Internal_IsInvokingAll>()(managed));
    EXPECT_EQ("Door", std::string(ManagedStringToCoreString(Body<icall::MonoBehaviour_GetScriptClassName>()(managed)).c_str()));
    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { Body<icall::MonoBehaviour_Internal_CancelInvokeAll>()(nullptr); }));
}

TEST_F(ObjectBindings, PlayableHandleChecks)
{
    icall::PlayableHandleABI null{};
    EXPECT_FALSE(Body<icall::PlayableHandle_IsValid_Injected>()(&null));
    std::string thrown = ThrownText([&] { Body<icall::PlayableHandle_Play_Injected>()(&null); });
    EXPECT_THAT(thrown, HasSubstr("System.ArgumentNullException"));
    EXPECT_THAT(thrown, HasSubstr("The Playable is null."));

    icall::PlayableNodeHeaderABI node{4};
    icall::PlayableHandleABI live{&node, 5};
    EXPECT_TRUE(Body<icall::PlayableHandle_IsValid_Injected>()(&live));
    node.version = 6; // disposed and reused
    EXPECT_FALSE(Body<icall::PlayableGraph_IsValid_Injected>()(&live));
    EXPECT_EQ("System.ArgumentException: The Playable is invalid. It has either been Disposed or was never created.",
              ThrownText([&] { Body<icall::PlayableHandle_GetTime_Injected>()(&live); }));
    // A stale handle reads as no script instance instead of reaching the freed playable.
    EXPECT_EQ(nullptr, Body<icall::PlayableHandle_GetScriptInstance_Injected>()(&live));
}
} // namespace
