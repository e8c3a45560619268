#include <gtest/gtest.h>
#include <mutex>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/scenes/LoadSceneOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/RuntimeInitializeOnLoadManager.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/player/scenes/tests/SceneTestSupport.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace scene_fixture::managed
{
class EngineObject : public System::Object
{
    REDER_CLASS(EngineObject, System::Object);
    void* m_CachedPtr;
};

class ManagedTexture : public EngineObject
{
    REDER_CLASS(ManagedTexture, EngineObject);
};

// Holds an engine object in a static field only.
class Keeper : public System::Object
{
    REDER_CLASS(Keeper, System::Object);
    struct Statics
    {
        Ref<EngineObject> kept;
    };
};

// Run-on-load methods: each logs its name; Throwing throws after logging.
class Boot : public System::Object
{
    REDER_CLASS(Boot, System::Object);
    static void Early() { SceneTestLog().push_back("Early"); }
    static void Before() { SceneTestLog().push_back("Before"); }
    static void After() { SceneTestLog().push_back("After"); }
    static void Throwing()
    {
        SceneTestLog().push_back("Throwing");
        ThrowNew<System::InvalidOperationException>(Str("boom"));
    }
};

REDER_CLASS_BEGIN(EngineObject, "RederEngine", "Object")
    REDER_FIELD_ACCESS(m_CachedPtr, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ManagedTexture, "RederEngine", "Texture")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Keeper, "SceneFixture", "Keeper")
    REDER_STATICS();
    REDER_STATIC_FIELD(kept);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Boot, "Game", "Boot")
    REDER_METHOD(Early);
    REDER_METHOD(Before);
    REDER_METHOD(After);
    REDER_METHOD(Throwing);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterSceneFixtureAssembly)
    REDER_ASSEMBLY_CLASS(EngineObject);
    REDER_ASSEMBLY_CLASS(ManagedTexture);
    REDER_ASSEMBLY_CLASS(Keeper);
    REDER_ASSEMBLY_CLASS(Boot);
REDER_ASSEMBLY_END()

void RegisterNothing(ManagedAssemblyBuilder&) {}
} // namespace scene_fixture::managed

namespace
{
using namespace scene_fixture;
// The native test classes are registered in the module "Test", so their managed classes live in
// this image; engine objects are found through the first listed image, as in the player.
constexpr const char* kEngineImage = "RederEngine.dll";
constexpr const char* kFixtureImage = "RederEngine.TestModule.dll";

class ScriptedSceneTest : public SceneTest
{
protected:
    void SetUp() override
    {
        static std::once_flag once;
        std::call_once(once, [] {
            RuntimeInitialize("Reder Root Domain");
            LoadManagedAssembly({kEngineImage, managed::RegisterNothing});
            LoadManagedAssembly({kFixtureImage, managed::RegisterSceneFixtureAssembly});
        });
        SceneTest::SetUp();
        InstallManagedObjectBinding();
        LogCapture quiet; // the fixture has none of the engine's other managed classes
        m_Manager = NewObject<MonoManager>();
        m_Manager->SetAssemblyList({kEngineImage, kFixtureImage}, {2, 2});
        m_Manager->AwakeAfterLoad(kAwakeAfterLoad);
        GetSceneManager().CreateEmptyActiveScene();
    }
    void TearDown() override
    {
        StaticsOf<managed::Keeper>().kept = nullptr;
        SceneTest::TearDown();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
    }
    MonoManager* m_Manager = nullptr;
};

TEST_F(ScriptedSceneTest, AnObjectHeldOnlyByAManagedStaticStaysOnlyWhenManagedReferencesCount)
{
    Texture* held = NewObject<Texture>();
    const InstanceID id = held->GetInstanceID();
    System::Object* managed = GetOrCreateManagedObject(held);
    ASSERT_NE(managed, nullptr);
    StaticsOf<managed::Keeper>().kept = static_cast<managed::EngineObject*>(managed);

    LogCapture log;
    CollectAndUnloadUnusedAssets(true, false);
    EXPECT_TRUE(IsRegisteredInstanceID(id));
    CollectAndUnloadUnusedAssets(false, false);
    EXPECT_FALSE(IsRegisteredInstanceID(id));
}

RuntimeInitializeOnLoadManager* InstallRunOnLoadMethods()
{
    RuntimeInitializeOnLoadManager* manager = NewObject<RuntimeInitializeOnLoadManager>();
    manager->m_AssemblyNames.push_back(core::string(kFixtureImage));
    manager->m_NamespaceNames.push_back(core::string("Game"));
    RuntimeInitializeClassInfo boot;
    boot.m_ClassName = "Boot";
    manager->m_ClassInfos.push_back(boot);
    for (const char* name : {"Early", "Before", "After", "Throwing", "Missing"})
    {
        RuntimeInitializeClassMethodInfo method;
        method.m_MethodName = name;
        manager->m_ClassMethodInfos.push_back(method);
    }
    manager->m_BeforeRederMethodExecutionOrders.push_back(0);
    for (int32_t index : {3, 4, 1})
        manager->m_BeforeMethodExecutionOrders.push_back(index);
    manager->m_AfterMethodExecutionOrders.push_back(2);
    SetGameManagerByIndex(kManagerRuntimeInitializeOnLoadManager, manager);
    return manager;
}

TEST_F(ScriptedSceneTest, TheFirstSceneRunsTheBeforeMethodsBeforeAwakeAndTheAfterMethodsAfterActivation)
{
    SetBuildScenes({"First", "Second"});
    WriteScene(0, {"A"});
    WriteScene(1, {"B"});
    InstallRunOnLoadMethods();
    LogCapture log;
    GetSceneManager().LoadSceneNow("Assets/First.reder", "level0", "sharedassets0.assets", 0, kLoadSceneFirst, 0);
    // A throwing method is logged and the next one still runs; a missing one is skipped.
    EXPECT_EQ(SceneTestLog(), (std::vector<std::string>{"Early", "Throwing", "Before", "Awake A", "After"}));
    // The exception's report (its text needs managed helpers this fixture lacks).
    EXPECT_EQ(log.Count(), 1u);

    SceneTestLog().clear();
    LoadSceneParameters additive;
    additive.loadSceneMode = kLoadSceneAdditive;
    LoadSceneOperation* operation = GetSceneManager().LoadSceneByNameOrIndex("", 1, additive, true);
    GetPreloadManager().UpdatePreloading();
    operation->Release();
    EXPECT_EQ(SceneTestLog(), std::vector<std::string>{"Awake B"});
}
}
