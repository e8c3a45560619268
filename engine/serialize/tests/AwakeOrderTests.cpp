#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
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

// A class's entry in the order table decides its queue over its kind, and its default order
// sorts it among script hosts of instantiated copies.
TEST_F(AwakeOrderTest, TheClassOrderTablePlacesAClassAndOrdersIt)
{
    EXPECT_EQ(1, GetTypeAwakeQueue(TypeOf<GameObject>()));
    EXPECT_EQ(kAwakeQueueNotAssigned, GetTypeAwakeQueue(TypeOf<AwakeRenderer>())) << "placed by its kind";
    AwakeTexture* texture = NewObject<AwakeTexture>();
    AwakeRenderer* renderer = NewObject<AwakeRenderer>();
    SetTypeAwakeQueueAndOrder(TypeOf<AwakeRenderer>(), 0, 0);
    AwakeAfterLoadQueue loaded(kMemTempAlloc);
    loaded.Add(*texture);
    loaded.Add(*renderer);
    loaded.AwakeAll(kAwakeAfterLoad);
    EXPECT_EQ(AwakeLog(), (std::vector<InstanceID>{renderer->GetInstanceID(), texture->GetInstanceID()}));

    AwakeLog().clear();
    TestScriptHost* host = NewObject<TestScriptHost>();
    AwakeRenderer* late = NewObject<AwakeRenderer>();
    SetTypeAwakeQueueAndOrder(TypeOf<AwakeRenderer>(), 20, -5);
    AwakeAfterLoadQueue copies(kMemTempAlloc);
    copies.Add(*host);
    copies.Add(*late);
    copies.AwakeAllForInstantiation(kAwakeAfterCreation);
    EXPECT_EQ(AwakeLog(), (std::vector<InstanceID>{late->GetInstanceID(), host->GetInstanceID()})) << "order -5 before the host's 0";
    EXPECT_EQ(-5, GetTypeExecutionOrder(TypeOf<AwakeRenderer>()));
}

// Numbering the classes anew moves each entry with its class: no class inherits another's slot.
TEST_F(AwakeOrderTest, TheClassOrderTableFollowsANewNumbering)
{
    SetTypeAwakeQueueAndOrder(TypeOf<AwakeRenderer>(), 0, 7);
    const uint32_t oldIndex = TypeOf<AwakeRenderer>()->runtimeTypeIndex;
    // The same classes but the collider, which sorts before the renderer among the components.
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    AwakeTexture::RegisterClass("Test");
    AwakeRenderer::RegisterClass("Test");
    TestScriptHost::RegisterClass("Test");
    InitializeTypeRegistry();
    ASSERT_NE(oldIndex, TypeOf<AwakeRenderer>()->runtimeTypeIndex);
    EXPECT_EQ(0, GetAwakeOrderQueue(TypeOf<AwakeRenderer>()));
    EXPECT_EQ(7, GetTypeExecutionOrder(TypeOf<AwakeRenderer>()));
    const TypeRecord* now = GetTypeByRuntimeTypeIndex(oldIndex);
    ASSERT_NE(nullptr, now);
    EXPECT_EQ(kAwakeQueueNotAssigned, GetTypeAwakeQueue(now)) << now->className;
    EXPECT_EQ(1, GetAwakeOrderQueue(TypeOf<GameObject>()));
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
