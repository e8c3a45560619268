#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
using AwakeOrderTest = SerializeTest;

// A child that awakes before its parent must not see the parent's activity as cached before the
// batch was read.
TEST_F(AwakeOrderTest, GameObjectsForgetCachedActivityBeforeAnyAwakes)
{
    GameObject* parent = CreateGameObject("parent", {"Transform"});
    GameObject* child = CreateGameObject("child", {"Transform"});
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    ASSERT_TRUE(child->IsActive());
    ASSERT_LT(child->GetInstanceID(), parent->GetInstanceID()); // the child awakes first

    // Reading stored settings switches the parent off behind its cached activity.
    GameObject* inactive = CreateGameObject("inactive", {"Transform"});
    inactive->SetSelfActive(false);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*inactive, bytes, kTransferSerializedCopy));
    ASSERT_TRUE(ReadObjectFromBytes(*parent, bytes, kTransferSerializedCopy));

    AwakeAfterLoadQueue queues(kMemTempAlloc);
    queues.Add(*parent);
    queues.Add(*child);
    queues.AwakeAll(kAwakeAfterLoad);
    EXPECT_FALSE(child->IsActive());
    EXPECT_FALSE(IsInActiveList(child));
    EXPECT_FALSE(IsInActiveList(parent));
}

std::map<InstanceID, int32_t> s_ExecutionOrders;

bool ExecutionOrderOf(const Object& object, int32_t& order)
{
    auto found = s_ExecutionOrders.find(object.GetInstanceID());
    if (found == s_ExecutionOrders.end())
        return false;
    order = found->second;
    return true;
}

// Copies keep the order they were added in, class by class; script hosts go by their scripts'
// execution order, then by creation.
TEST_F(AwakeOrderTest, InstantiatedCopiesAwakeInAddedOrderAndScriptsByExecutionOrder)
{
    TestScriptHost* lateEarlier = NewObject<TestScriptHost>();
    TestScriptHost* early = NewObject<TestScriptHost>();
    TestScriptHost* lateLater = NewObject<TestScriptHost>();
    AwakeRenderer* firstRenderer = NewObject<AwakeRenderer>();
    AwakeRenderer* secondRenderer = NewObject<AwakeRenderer>();
    AwakeTexture* texture = NewObject<AwakeTexture>();
    s_ExecutionOrders = {{lateEarlier->GetInstanceID(), 10}, {early->GetInstanceID(), -5}, {lateLater->GetInstanceID(), 10}};
    SetScriptExecutionOrderCallback(ExecutionOrderOf);

    AwakeAfterLoadQueue queues(kMemTempAlloc);
    queues.Reserve(8);
    for (Object* object : std::initializer_list<Object*>{lateLater, firstRenderer, early, secondRenderer, lateEarlier, texture})
        queues.Add(*object);
    queues.AwakeAllForInstantiation(kAwakeAfterCreation);
    SetScriptExecutionOrderCallback(nullptr);

    const std::vector<InstanceID> expected = {texture->GetInstanceID(),     firstRenderer->GetInstanceID(), secondRenderer->GetInstanceID(),
                                              early->GetInstanceID(),       lateEarlier->GetInstanceID(),   lateLater->GetInstanceID()};
    EXPECT_EQ(AwakeLog(), expected);

    // Without scripting every host has order 0: creation order.
    AwakeLog().clear();
    AwakeAfterLoadQueue plain(kMemTempAlloc);
    plain.Add(*lateLater);
    plain.Add(*lateEarlier);
    plain.AwakeAllForInstantiation(kAwakeAfterCreation);
    EXPECT_EQ(AwakeLog(), (std::vector<InstanceID>{lateEarlier->GetInstanceID(), lateLater->GetInstanceID()}));
}

TEST_F(AwakeOrderTest, TransformsWithoutHierarchyGetOne)
{
    Transform* transform = NewObject<Transform>();
    ASSERT_EQ(transform->GetHierarchy(), nullptr);
    AwakeAfterLoadQueue queues(kMemTempAlloc);
    queues.Add(*transform);
    queues.BuildTransformHierarchies();
    EXPECT_NE(transform->GetHierarchy(), nullptr);
}
}
