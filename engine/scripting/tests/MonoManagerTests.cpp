#include <gtest/gtest.h>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageId.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/tests/ScriptingFixture.h"

using RederEngine::ManagedSideLog;

namespace
{
class MonoManagerTest : public ScriptingTest
{
};

int s_AssembliesLoaded = 0;
void CountAssembliesLoaded()
{
    ++s_AssembliesLoaded;
}

TEST_F(MonoManagerTest, TheFirstAssemblyFallsBackOnlyToModuleAssemblies)
{
    LogCapture capture;
    // The fixture module is listed with type code 1: its classes are not reached through the first.
    MonoManager& manager = AwakeMonoManager({kEngineAssembly, kCoreModuleAssembly, kFixtureModuleAssembly, kGameAssembly}, {1, 4, 1, 1});

    EXPECT_EQ(RederEngine::StackTraceUtility::ClassOf(), manager.FindClassInAssembly(kEngineAssembly, "RederEngine", "StackTraceUtility"));
    EXPECT_EQ(nullptr, manager.FindClassInAssembly(kEngineAssembly, "RederEngine", "FixtureThing"));
    EXPECT_EQ(RederEngine::FixtureThing::ClassOf(), manager.FindClassInAssembly(kFixtureModuleAssembly, "RederEngine", "FixtureThing"));
    EXPECT_EQ(nullptr, manager.FindClassInAssembly(kGameAssembly, "RederEngine", "StackTraceUtility")) << "only the first assembly falls back";
    EXPECT_EQ(RederEngine::Probe::ClassOf(), manager.FindClassInAssembly("RederEngine.CoreModule", "RederEngine", "Probe"));
    EXPECT_EQ(System::String::ClassOf(), manager.FindClassInAssembly("mscorlib.dll", "System", "String"));
    EXPECT_EQ(nullptr, manager.FindClassInAssembly("Unlisted.dll", "", "Hero"));
}

TEST_F(MonoManagerTest, AnEmptyAssemblyNameKeepsItsIndex)
{
    LogCapture capture;
    MonoManager& manager = AwakeMonoManager({kEngineAssembly, "", kCoreModuleAssembly, "Missing.dll"}, {1, 2, 2, 2});

    EXPECT_STREQ("", manager.GetAssemblyName(1));
    EXPECT_EQ(nullptr, manager.GetAssemblyImage(1));
    EXPECT_STREQ(kCoreModuleAssembly, manager.GetAssemblyName(2));
    EXPECT_EQ(2, manager.GetAssemblyIndexOfImage(manager.GetAssemblyImage(2)));
    EXPECT_STREQ("", manager.GetAssemblyName(3)) << "an assembly that could not be opened";
    EXPECT_STREQ("", manager.GetAssemblyName(9));
    EXPECT_EQ(-1, manager.GetAssemblyIndexOfImage(nullptr));
}

TEST_F(MonoManagerTest, AwakeCallsTheManagedStartUpAndAnnouncesTheAssemblies)
{
    FileSystem::SetCurrentDirectory("/work/project");
    GetGlobalCallbacks().didLoadScriptingAssemblies.RegisterCallback(&CountAssembliesLoaded);
    s_AssembliesLoaded = 0;
    LogCapture capture;
    MonoManager& manager = AwakeMonoManager();
    GetGlobalCallbacks().didLoadScriptingAssemblies.UnregisterCallback(&CountAssembliesLoaded);
    FileSystem::SetCurrentDirectory("");

    EXPECT_EQ(1, ManagedSideLog::initializeSynchronizationContextCalls);
    EXPECT_EQ(1, ManagedSideLog::registerUECatcherCalls);
    EXPECT_EQ("/work/project/", ManagedSideLog::projectFolder);
    EXPECT_EQ(1, s_AssembliesLoaded);

    const CommonManagedClasses& common = GetCommonManagedClasses();
    EXPECT_EQ(ManagedClassImage(RederEngine::Object::ClassOf()), common.coreModuleImage);
    EXPECT_EQ(System::Object::ClassOf(), common.object);
    EXPECT_EQ(System::String::ClassOf(), common.string);
    EXPECT_EQ(ManagedArrayClass(ManagedClassOf<float>(), 1), common.floatArray);
    ASSERT_NE(nullptr, common.moveNext);
    EXPECT_STREQ("MoveNext", ManagedMethodName(common.moveNext));
    EXPECT_EQ(&manager.GetCommonClasses(), &common);
}

TEST_F(MonoManagerTest, NativeTypesGetTheirOwnClassOrTheirNearestAncestors)
{
    LogCapture capture;
    MonoManager& manager = AwakeMonoManager();

    EXPECT_EQ(RederEngine::FixtureThing::ClassOf(), manager.GetClassForRuntimeTypeIndex(TypeOf<FixtureThing>()->runtimeTypeIndex));
    EXPECT_EQ(RederEngine::FixtureThing::ClassOf(), manager.GetClassForRuntimeTypeIndex(TypeOf<FixtureDerived>()->runtimeTypeIndex));
    EXPECT_EQ(RederEngine::Object::ClassOf(), manager.GetClassForRuntimeTypeIndex(TypeOf<FixtureImpostor>()->runtimeTypeIndex))
        << "a class with the native name that is no RederEngine.Object is not taken";
    EXPECT_EQ(RederEngine::Object::ClassOf(), manager.GetClassForRuntimeTypeIndex(TypeOf<GameObject>()->runtimeTypeIndex))
        << "a module without a managed class reaches the root's";

    EXPECT_EQ(TypeOf<FixtureThing>(), manager.GetNativeTypeForManagedClass(RederEngine::FixtureThing::ClassOf()));
    EXPECT_EQ(TypeOf<Object>(), manager.GetNativeTypeForManagedClass(RederEngine::Object::ClassOf()));
    EXPECT_EQ(nullptr, manager.GetNativeTypeForManagedClass(RederEngine::Impostor::ClassOf()));
    EXPECT_EQ(&MessageParameterType::Int, manager.GetNativeTypeForManagedClass(ManagedClassOf<int32_t>()));
    EXPECT_EQ(&MessageParameterType::Bool, manager.GetNativeTypeForManagedClass(ManagedClassOf<bool>()));
}

TEST_F(MonoManagerTest, AttributeAnswersAreAskedForOnceAndDroppedWhenTheDomainUnloads)
{
    LogCapture capture;
    AwakeMonoManager();
    ManagedClass* hero = Game::Hero::ClassOf();

    EXPECT_EQ(7, GetDefaultExecutionOrder(hero));
    EXPECT_EQ(7, GetDefaultExecutionOrder(hero));
    EXPECT_EQ(1, ManagedSideLog::executionOrderCalls);

    dynamic_array<ManagedClass*> required(kMemTempAlloc);
    required.push_back(nullptr);
    GetRequiredComponentClasses(hero, required);
    ASSERT_EQ(2u, required.size()) << "null entries are dropped, the output replaced";
    EXPECT_EQ(RederEngine::Object::ClassOf(), required[0]);
    EXPECT_EQ(hero, required[1]);
    EXPECT_EQ(System::Object::ClassOf(), GetParentClassDisallowingMultipleInclusion(hero));

    GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
    EXPECT_EQ(7, GetDefaultExecutionOrder(hero));
    EXPECT_EQ(2, ManagedSideLog::executionOrderCalls);
}

TEST_F(MonoManagerTest, CorlibLookupsReportWhatIsMissing)
{
    LogCapture capture;
    EXPECT_EQ(System::String::ClassOf(), FindCorlibClass("System", "String"));
    EXPECT_EQ(nullptr, FindCorlibClass("System", "Nothing"));
    EXPECT_EQ(nullptr, FindCorlibMethod("System", "String", "Nothing"));
    EXPECT_TRUE(capture.HasMessage("Unable to find corlib type System.Nothing"));
    EXPECT_TRUE(capture.HasMessage("Unable to find method Nothing in corlib System.String"));
}

TEST_F(MonoManagerTest, ScriptFieldQueriesRecogniseTheCorlibCollections)
{
    using IntList = System::Collections::Generic::List<int32_t>;
    EXPECT_TRUE(IsCorlibGenericList(IntList::ClassOf()));
    EXPECT_FALSE(IsCorlibGenericList(Game::Hero::ClassOf()));
    EXPECT_FALSE(IsCorlibGenericDictionary(IntList::ClassOf()));
    ManagedField* items = FindListItemsField(IntList::ClassOf());
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(16, ManagedFieldOffset(items));
    EXPECT_EQ(nullptr, FindListItemsField(Game::Hero::ClassOf()));
}

TEST_F(MonoManagerTest, DestructionRemovesTheManagerAndItsProvider)
{
    LogCapture capture;
    AwakeMonoManager();
    EXPECT_EQ(m_Manager, FindMonoManager());
    DestroyMonoManager();
    EXPECT_EQ(nullptr, FindMonoManager());
    EXPECT_EQ(nullptr, GetCommonManagedClasses().object);
    EXPECT_EQ(nullptr, FindManagedClassByAssembly(kCoreModuleAssembly, "RederEngine", "Probe")) << "the assembly table is gone";
}
} // namespace
