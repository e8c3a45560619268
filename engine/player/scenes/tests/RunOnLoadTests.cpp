#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ComponentClassHelpers.h"
#include "engine/player/scenes/RuntimeInitializeOnLoadManager.h"
#include "engine/player/scenes/tests/SceneTestSupport.h"
#include "engine/player/tests/PlayerTestSupport.h"

namespace
{
using RunOnLoadTest = SceneTest;

std::vector<std::string> Names(const RuntimeInitializeOnLoadManager& manager, bool before)
{
    dynamic_array<RuntimeInitializeMethodName> methods(kMemTempAlloc);
    manager.CollectMethods(before, methods);
    std::vector<std::string> names;
    for (const RuntimeInitializeMethodName& method : methods)
        names.push_back(std::string(method.assemblyName.c_str()) + ":" + method.namespaceName.c_str() + "." + method.className.c_str() + "." +
                        method.methodName.c_str());
    return names;
}

RuntimeInitializeOnLoadManager* MakeManager()
{
    RuntimeInitializeOnLoadManager* manager = NewObject<RuntimeInitializeOnLoadManager>();
    manager->m_AssemblyNames.push_back(core::string("Game.dll"));
    manager->m_NamespaceNames.push_back(core::string(""));
    manager->m_NamespaceNames.push_back(core::string("Boot"));
    RuntimeInitializeClassInfo loader;
    loader.m_NamespaceIndex = 1;
    loader.m_ClassName = "Loader";
    RuntimeInitializeClassInfo broken;
    broken.m_AssemblyNameIndex = 5; // no such assembly
    broken.m_ClassName = "Broken";
    manager->m_ClassInfos.push_back(loader);
    manager->m_ClassInfos.push_back(broken);
    // Namespace indices just past the table and below it.
    for (int32_t namespaceIndex : {2, -1})
    {
        RuntimeInitializeClassInfo outside;
        outside.m_NamespaceIndex = namespaceIndex;
        outside.m_ClassName = "OutsideNamespaces";
        manager->m_ClassInfos.push_back(outside);
    }
    const struct
    {
        int32_t classIndex;
        const char* name;
    } methods[] = {{0, "First"}, {0, "Second"}, {1, "OfBrokenClass"}, {9, "OfMissingClass"}, {0, "Late"}, {2, "PastTheNamespaces"}, {3, "BeforeTheNamespaces"}};
    for (const auto& method : methods)
    {
        RuntimeInitializeClassMethodInfo info;
        info.m_ClassIndex = method.classIndex;
        info.m_MethodName = method.name;
        manager->m_ClassMethodInfos.push_back(info);
    }
    for (int32_t index : {1, 7, -1})
        manager->m_BeforeRederMethodExecutionOrders.push_back(index);
    for (int32_t index : {0, 5, 0, 2, 3, 6})
        manager->m_BeforeMethodExecutionOrders.push_back(index);
    manager->m_AfterMethodExecutionOrders.push_back(4);
    return manager;
}

TEST_F(RunOnLoadTest, OrderListsRunTheEngineListFirstRepeatDuplicatesAndSkipEntriesOutsideTheTables)
{
    RuntimeInitializeOnLoadManager* manager = MakeManager();
    EXPECT_EQ(Names(*manager, true),
              (std::vector<std::string>{"Game.dll:Boot.Loader.Second", "Game.dll:Boot.Loader.First", "Game.dll:Boot.Loader.First"}));
    EXPECT_EQ(Names(*manager, false), std::vector<std::string>{"Game.dll:Boot.Loader.Late"});
}

TEST_F(RunOnLoadTest, TablesSurviveTheBinaryRoundTrip)
{
    RuntimeInitializeOnLoadManager* written = MakeManager();
    RuntimeInitializeOnLoadManager* read = NewObject<RuntimeInitializeOnLoadManager>();
    ASSERT_TRUE(ReadObject(*read, WriteObject(*written)));
    EXPECT_EQ(Names(*read, true), Names(*written, true));
    EXPECT_EQ(Names(*read, false), Names(*written, false));
    ASSERT_EQ(read->m_ClassInfos.size(), 4u);
    EXPECT_EQ(read->m_ClassInfos[1].m_AssemblyNameIndex, 5);
    EXPECT_EQ(read->m_ClassInfos[3].m_NamespaceIndex, -1);
    EXPECT_EQ(read->m_BeforeRederMethodExecutionOrders.size(), 3u);
}

TEST_F(RunOnLoadTest, AComponentWithoutAManagedClassIsOfNoManagedClass)
{
    GameObject* gameObject = CreateGameObject("Plain", {"Transform"});
    // No scripting manager: no native type has a managed class.
    EXPECT_FALSE(IsComponentOfManagedClass(*gameObject->GetTransform(), nullptr));
    EXPECT_FALSE(IsComponentOfManagedClass(*gameObject->GetTransform(), reinterpret_cast<ManagedClass*>(gameObject)));
}
}
