#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TestClasses.h"
#include "engine/objects/tests/TransferDoubles.h"

namespace
{
MessageId kOnTestPing("OnTestPing", 0);

class GameObjectTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override { RegisterComponentTestClasses(); }
    void RegisterTestMessageCallbacks() override
    {
        RegisterTestComponentMessage(kOnLayersChanged);
        RegisterTestComponentMessage(kOnDidRemoveComponent);
        RegisterTestComponentMessage(kOnTestPing);
    }

    static std::vector<std::string>& Events() { return TestComponent::s_Events; }
};

TEST_F(GameObjectTest, LayersAbove31AreRefusedAndAChangeIsAnnounced)
{
    GameObject& gameObject = NewTestGameObject("Hero");
    TestComponent& component = AddTestComponent(gameObject, "listener");
    gameObject.SetLayer(5);
    component.messages.clear();

    LogCapture log;
    gameObject.SetLayer(32);
    EXPECT_EQ(gameObject.GetLayer(), 5u);
    EXPECT_TRUE(component.messages.empty());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    EXPECT_EQ(log.Records()[0].instanceID, gameObject.GetInstanceID());

    gameObject.SetLayer(31);
    EXPECT_EQ(gameObject.GetLayer(), 31u);
    EXPECT_EQ(component.messages.size(), 1u);
}

TEST_F(GameObjectTest, AGameObjectOfAnAssetFileIsNeverActive)
{
    GameObject& gameObject = NewTestGameObject("Asset", false);
    SetIsPersistent(&gameObject, true);
    gameObject.Activate();
    EXPECT_TRUE(gameObject.IsSelfActive());
    EXPECT_FALSE(gameObject.IsActive());
}

TEST_F(GameObjectTest, ActivatingAParentAwakensItsSubtreeChildrenFirst)
{
    GameObject& parent = NewTestGameObject("parent", false);
    GameObject& child = NewTestGameObject("child");
    TransformOf(child).SetParent(&TransformOf(parent));
    child.RecheckActive();
    TestComponent& parentComponent = AddTestComponent(parent, "parent");
    TestComponent& childComponent = AddTestComponent(child, "child");
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActive());

    Events().clear();
    parent.Activate();
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake child", "awake parent"}));
    EXPECT_EQ(childComponent.awakeModes.back(), kAwakeAfterActivation);
    EXPECT_EQ(parentComponent.awakeModes.back(), kAwakeAfterActivation);
}

TEST_F(GameObjectTest, DeactivationReachesTheDeepestComponentsFirst)
{
    GameObject& root = NewTestGameObject("root");
    GameObject& middle = NewTestGameObject("middle");
    GameObject& leaf = NewTestGameObject("leaf");
    TransformOf(middle).SetParent(&TransformOf(root));
    TransformOf(leaf).SetParent(&TransformOf(middle));
    AddTestComponent(root, "root");
    AddTestComponent(middle, "middle");
    AddTestComponent(leaf, "leaf");

    Events().clear();
    root.Deactivate(kDeactivateNormal);
    EXPECT_EQ(Events(), (std::vector<std::string>{"deactivate leaf", "deactivate middle", "deactivate root"}));
    EXPECT_FALSE(leaf.IsActive());
    EXPECT_TRUE(leaf.IsSelfActive());
}

TEST_F(GameObjectTest, ActivatingDuringItsOwnDeactivationWalkIsRefused)
{
    GameObject& gameObject = NewTestGameObject("walker");
    TestComponent& component = AddTestComponent(gameObject, "reentrant");
    component.onDeactivate = [](TestComponent& self) { self.GetGameObject().SetSelfActive(true); };

    LogCapture log;
    Events().clear();
    gameObject.Deactivate(kDeactivateNormal);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GameObject is already being activated or deactivated."});
    EXPECT_EQ(Events(), std::vector<std::string>{"deactivate reentrant"});
    EXPECT_FALSE(gameObject.IsSelfActive());
    EXPECT_FALSE(gameObject.IsActive());
    EXPECT_EQ(gameObject.GetActivationState(), 0u);
}

TEST_F(GameObjectTest, ActiveGameObjectsAreListedByTag)
{
    GameObject& tagged = NewTestGameObject("tagged", false);
    tagged.SetTag(5);
    tagged.Activate();
    GameObject& untagged = NewTestGameObject("untagged");
    GameObjectListNode* taggedList = GameObject::GetActiveTaggedList();
    GameObjectListNode* untaggedList = GameObject::GetActiveUntaggedList();
    ASSERT_EQ(taggedList->next->owner, &tagged);
    EXPECT_EQ(taggedList->next->next, taggedList);
    EXPECT_EQ(untaggedList->next->owner, &untagged);

    untagged.SetTag(2);
    EXPECT_EQ(taggedList->previous->owner, &untagged);
    EXPECT_EQ(untaggedList->next, untaggedList);
    tagged.Deactivate(kDeactivateNormal);
    EXPECT_EQ(taggedList->next->owner, &untagged);

    DestroyObject(&untagged); // destroyed while active: it leaves the list
    EXPECT_EQ(taggedList->next, taggedList);
}

TEST_F(GameObjectTest, ComponentsAreAwakenedByTheStateOfTheirGameObject)
{
    GameObject& active = NewTestGameObject("on");
    GameObject& inactive = NewTestGameObject("off", false);
    TestComponent& onComponent = AddTestComponent(active, "a");
    TestComponent& offComponent = AddTestComponent(inactive, "b");
    EXPECT_EQ(onComponent.awakeModes, std::vector<AwakeMode>{kAwakeAfterActivation});
    EXPECT_EQ(offComponent.awakeModes, std::vector<AwakeMode>{kAwakeDefault});
    EXPECT_EQ(&onComponent.GetGameObject(), &active);
}

TEST_F(GameObjectTest, QueriesUseTheCachedClassRange)
{
    GameObject& gameObject = NewTestGameObject("query");
    TestComponent& component = AddTestComponent(gameObject, "c");
    EXPECT_EQ(gameObject.QueryComponentByType(TypeOf<Reder::Component>()), &TransformOf(gameObject));
    EXPECT_EQ(gameObject.QueryComponentExactType(TypeOf<Reder::Component>()), nullptr);
    EXPECT_EQ(gameObject.QueryComponent<TestComponent>(), &component);
    EXPECT_EQ(gameObject.QueryComponent<TestQuietComponent>(), nullptr);
    EXPECT_EQ(gameObject.GetComponentIndex(&component), 1);
    EXPECT_EQ(gameObject.GetComponentIndex(nullptr), -1);
}

TEST_F(GameObjectTest, TheMessageMaskIsTheUnionOfTheComponents)
{
    GameObject& gameObject = NewTestGameObject("mask");
    TestComponent* first = NewObject<TestComponent>();
    first->supportedMask = 1;
    gameObject.AddComponentToList(*first);
    TestComponent* second = NewObject<TestComponent>();
    second->supportedMask = 4;
    gameObject.AddComponentToList(*second);
    EXPECT_EQ(gameObject.GetSupportedMessageMask(), 5u);
    EXPECT_EQ(first->lastMaskChange, 5u);

    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(first));
    EXPECT_EQ(gameObject.GetSupportedMessageMask(), 4u);
    EXPECT_EQ(first->GetGameObjectPtr(), nullptr);
    // The remaining component heard about the removal, with the removed component as argument.
    ASSERT_EQ(second->messages.size(), 1u);
    EXPECT_EQ(second->messages[0].value, first);
    DestroyObject(first);
}

TEST_F(GameObjectTest, DeliveryStopsWhenAReceiverDestroysTheGameObject)
{
    GameObject& gameObject = NewTestGameObject("doomed");
    TestComponent& destroyer = AddTestComponent(gameObject, "destroyer");
    TestComponent& bystander = AddTestComponent(gameObject, "bystander");
    destroyer.onMessage = [](TestComponent& self) { DestroyObject(self.GetGameObjectPtr()); };

    gameObject.SendMessage(kOnTestPing);
    EXPECT_EQ(destroyer.messages.size(), 1u);
    EXPECT_TRUE(bystander.messages.empty());
}

TEST_F(GameObjectTest, MessagesDuringAwakeWarnButAreDelivered)
{
    GameObject& gameObject = NewTestGameObject("awake");
    TestComponent& component = AddTestComponent(gameObject, "c");
    uint32_t previous = SetExecutionRestrictions(kRestrictSendMessage);
    LogCapture log;
    gameObject.SendMessage(kOnTestPing);
    SetExecutionRestrictions(previous);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"SendMessage cannot be called during Awake, CheckConsistency, or OnValidate"});
    EXPECT_EQ(component.messages.size(), 1u);
    EXPECT_TRUE(gameObject.WillHandleMessage(kOnTestPing));
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnTransformChildrenChanged));
}

TEST_F(GameObjectTest, ComponentsAreNamedAfterTheirGameObject)
{
    TestComponent* detached = NewObject<TestComponent>();
    EXPECT_STREQ(detached->GetName(), "TestComponent");
    detached->SetName("ignored");
    EXPECT_STREQ(detached->GetName(), "TestComponent");

    GameObject& gameObject = NewTestGameObject("Hero");
    gameObject.AddComponentToList(*detached);
    EXPECT_STREQ(detached->GetName(), "Hero");
    detached->SetName("Villain");
    EXPECT_STREQ(gameObject.GetName(), "Villain");

    LogCapture log;
    detached->SetEnabled(false);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Component of class 'TestComponent' does not support SetEnabled calls. Do not call SetEnabled on this class."});
    EXPECT_TRUE(detached->GetEnabled());
}

TEST_F(GameObjectTest, HideFlagsReachEveryComponent)
{
    GameObject& gameObject = NewTestGameObject("hidden");
    TestComponent& component = AddTestComponent(gameObject, "c");
    gameObject.SetHideFlags(kHideFlagDontSave);
    EXPECT_EQ(component.GetHideFlags(), uint32_t(kHideFlagDontSave));
    TestComponent& later = AddTestComponent(gameObject, "later");
    EXPECT_EQ(later.GetHideFlags(), uint32_t(kHideFlagDontSave));
}

class GameObjectTransferTest : public GameObjectTest
{
protected:
    // The stored fields after the component list.
    static void PutSettings(TestWriteTransfer& out)
    {
        out.Put<uint32_t>(3); // layer
        out.Put<int32_t>(4);
        out.Append("Crow", 4);
        out.Put<uint16_t>(2); // tag
        out.Put<uint8_t>(1);  // active
    }
    static void PutReference(TestWriteTransfer& out, InstanceID id)
    {
        out.Put<int32_t>(id);
        out.Put<int64_t>(0);
    }
    static std::vector<Object*> Components(const GameObject& gameObject)
    {
        std::vector<Object*> components;
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const ComponentPair& pair = gameObject.GetComponentPairAtIndex(i);
            EXPECT_EQ(uint32_t(pair.typeIndex), pair.component->GetType()->runtimeTypeIndex);
            components.push_back(pair.component);
        }
        return components;
    }
};

TEST_F(GameObjectTransferTest, TheCurrentLayoutRoundTrips)
{
    GameObject& original = NewTestGameObject("Crow");
    AddTestComponent(original, "c");
    original.SetLayer(3);
    original.SetTag(2);

    TestWriteTransfer writer;
    original.Transfer(writer);
    EXPECT_EQ(writer.fields, (std::vector<std::string>{"m_Component", "data", "component", "m_FileID", "m_PathID", "data", "component", "m_FileID",
                                                       "m_PathID", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}));

    GameObject* copy = NewObject<GameObject>();
    TestReadTransfer reader(writer.bytes);
    copy->Transfer(reader);
    EXPECT_EQ(Components(*copy), Components(original));
    EXPECT_EQ(copy->GetLayer(), 3u);
    EXPECT_EQ(copy->GetTag(), 2u);
    EXPECT_STREQ(copy->GetName(), "Crow");
    EXPECT_TRUE(copy->IsSelfActive());
}

TEST_F(GameObjectTransferTest, VersionFourComponentPairsReadLikeTheCurrentLayout)
{
    GameObject& original = NewTestGameObject("Crow");
    TestComponent& component = AddTestComponent(original, "c");

    TestWriteTransfer out;
    out.Put<int32_t>(2);
    out.Put<int32_t>(4); // old class ID, ignored
    PutReference(out, TransformOf(original).GetInstanceID());
    out.Put<int32_t>(114);
    PutReference(out, component.GetInstanceID());
    PutSettings(out);

    GameObject* copy = NewObject<GameObject>();
    TestReadTransfer reader(out.bytes, 0, 4);
    copy->Transfer(reader);
    EXPECT_EQ(Components(*copy), Components(original));
    EXPECT_EQ(copy->GetLayer(), 3u);
    EXPECT_STREQ(copy->GetName(), "Crow");
}

TEST_F(GameObjectTransferTest, UnresolvableComponentsAreDroppedWithOneWarning)
{
    TestComponent* component = NewObject<TestComponent>();
    TestWriteTransfer out;
    out.Put<int32_t>(3);
    PutReference(out, -9999);
    PutReference(out, component->GetInstanceID());
    PutReference(out, -9997);
    out.Align();
    PutSettings(out);

    GameObject* gameObject = NewObject<GameObject>();
    LogCapture log;
    TestReadTransfer reader(out.bytes);
    gameObject->Transfer(reader);
    EXPECT_EQ(Components(*gameObject), std::vector<Object*>{component});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GameObject contains a component type that is not recognized"});
    EXPECT_EQ(log.Records()[0].instanceID, gameObject->GetInstanceID());
    EXPECT_NE(log.Records()[0].mode & kScriptingWarning, 0);
}

TEST_F(GameObjectTransferTest, AComponentCountBeyondTheDataIsRefused)
{
    TestWriteTransfer out;
    out.Put<int32_t>(100000000);
    PutReference(out, -12);
    GameObject& gameObject = NewTestGameObject("Crow");
    LogCapture log;
    TestReadTransfer reader(out.bytes);
    gameObject.Transfer(reader);
    EXPECT_EQ(gameObject.GetComponentCount(), 0);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(GameObjectTransferTest, SerializedCopiesLeaveTheOwnershipLinksAlone)
{
    GameObject& source = NewTestGameObject("Source");
    TestWriteTransfer writer(kTransferSerializedCopy);
    source.Transfer(writer);
    TestComponent& component = AddTestComponent(source, "c");
    component.Transfer(writer);
    EXPECT_EQ(writer.fields, (std::vector<std::string>{"m_Layer", "m_Name", "m_Tag", "m_IsActive"}));

    GameObject& target = NewTestGameObject("Target");
    TestReadTransfer reader(writer.bytes, kTransferSerializedCopy);
    target.Transfer(reader);
    EXPECT_EQ(target.GetComponentCount(), 1);
    EXPECT_STREQ(target.GetName(), "Source");
}

TEST_F(GameObjectTransferTest, RemappingFollowsTheComponentsAndTheirGameObject)
{
    GameObject& first = NewTestGameObject("first");
    GameObject& second = NewTestGameObject("second");
    TestComponent& component = AddTestComponent(first, "c");
    TestQuietComponent* replacement = NewObject<TestQuietComponent>();

    TestRemapTransfer remap([&](int32_t id) {
        if (id == component.GetInstanceID())
            return replacement->GetInstanceID();
        if (id == first.GetInstanceID())
            return second.GetInstanceID();
        return id;
    });
    first.Transfer(remap);
    component.Transfer(remap);
    EXPECT_EQ(first.QueryComponent<TestQuietComponent>(), replacement);
    EXPECT_EQ(uint32_t(first.GetComponentPairAtIndex(1).typeIndex), TypeOf<TestQuietComponent>()->runtimeTypeIndex);
    EXPECT_EQ(component.GetGameObjectPtr(), &second);
}
} // namespace
