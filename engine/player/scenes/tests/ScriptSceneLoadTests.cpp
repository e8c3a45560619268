// Game scripts on the managed engine API load scenes: RederEngine.SceneManagement.SceneManager and
// the RederEngine.AsyncOperation it hands back, over the engine's scene manager and preload
// manager, with scenes written as real files.
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include "api/core/AsyncOperation.h"
#include "api/core/CoreModule.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/SceneManager.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/scenes/AsyncOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/player/scenes/SceneManagerBindings.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/player/scenes/tests/SceneTestSupport.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ScriptObjectServices.h"

namespace SceneScripts
{
using RederEngine::AsyncOperation;
using RederEngine::SceneManagement::LoadSceneMode;
using RederEngine::SceneManagement::SceneManager;

// After a number of its Updates, asks for a scene by build index (or by name when one is set).
class Loader : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Loader, RederEngine::MonoBehaviour);
    void Update()
    {
        Statics& statics = StaticsOf<Loader>();
        if (++statics.updates != statics.loadAtUpdate)
            return;
        statics.operation = statics.sceneName.Get() != nullptr ? SceneManager::LoadSceneAsync(statics.sceneName, LoadSceneMode::Single)
                                                               : SceneManager::LoadSceneAsync(statics.buildIndex, LoadSceneMode::Single);
        if (statics.operation.Get() != nullptr && statics.holdActivation)
            statics.operation->set_allowSceneActivation(false);
    }

    struct Statics
    {
        int32_t updates;
        int32_t loadAtUpdate;
        int32_t buildIndex;
        bool holdActivation;
        Ref<System::String> sceneName;
        Ref<AsyncOperation> operation; // kept alive here, as a script's field would
    };
};

// Its Start waits for an additive load of scene 1 by yielding the operation.
class Waiter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Waiter, RederEngine::MonoBehaviour);
    Ref<System::Collections::IEnumerator> Start()
    {
        Ref<AsyncOperation> operation = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
        StaticsOf<Loader>().operation = operation;
        log.push_back("waits");
        co_yield operation;
        log.push_back(operation->get_isDone() ? "resumes after the load" : "resumes early");
    }
    static inline std::vector<std::string> log;
};

// Kept only through its own static field, as a game's settings singleton is.
class Settings : public RederEngine::ScriptableObject
{
    REDER_CLASS(Settings, RederEngine::ScriptableObject);
    struct Statics
    {
        Ref<Settings> instance;
    };
};

// Record their OnDisable at shut-down, in their scripts' execution order.
class EarlyCloser : public RederEngine::ScriptableObject
{
    REDER_CLASS(EarlyCloser, RederEngine::ScriptableObject);
    void OnDisable() { closed.push_back("early"); }
    static inline std::vector<std::string> closed;
};
class LateCloser : public RederEngine::ScriptableObject
{
    REDER_CLASS(LateCloser, RederEngine::ScriptableObject);
    void OnDisable() { EarlyCloser::closed.push_back("late"); }
};

REDER_CLASS_BEGIN(EarlyCloser, "Game", "EarlyCloser")
    REDER_METHOD(OnDisable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LateCloser, "Game", "LateCloser")
    REDER_METHOD(OnDisable);
REDER_CLASS_END()

// Tuned in the scene: its fields are stored with its component.
class Tuned : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Tuned, RederEngine::MonoBehaviour);
    int32_t speed;
    float scale;
};

REDER_CLASS_BEGIN(Tuned, "Game", "Tuned")
    REDER_FIELD(speed);
    REDER_FIELD(scale);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Settings, "Game", "Settings")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Waiter, "Game", "Waiter")
    REDER_METHOD(Start);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Loader, "Game", "Loader")
    REDER_METHOD(Update);
    REDER_STATICS();
    REDER_STATIC_FIELD(updates);
    REDER_STATIC_FIELD(loadAtUpdate);
    REDER_STATIC_FIELD(buildIndex);
    REDER_STATIC_FIELD(holdActivation);
    REDER_STATIC_FIELD(sceneName);
    REDER_STATIC_FIELD(operation);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterSceneScripts)
    REDER_ASSEMBLY_CLASS(Loader);
    REDER_ASSEMBLY_CLASS(Waiter);
    REDER_ASSEMBLY_CLASS(Settings);
    REDER_ASSEMBLY_CLASS(Tuned);
    REDER_ASSEMBLY_CLASS(EarlyCloser);
    REDER_ASSEMBLY_CLASS(LateCloser);
REDER_ASSEMBLY_END()
} // namespace SceneScripts

namespace
{
using SceneScripts::Loader;

class ScriptSceneLoadTest : public SceneTest
{
protected:
    void SetUp() override
    {
        static std::once_flag once;
        std::call_once(once, [] {
            RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
            RuntimeInitialize("Reder Root Domain");
            LoadManagedAssembly({"Assembly-CSharp.dll", SceneScripts::RegisterSceneScripts});
            RegisterSceneManagerInternalCalls();
            RegisterAsyncOperationInternalCalls();
        });
        SceneTest::SetUp();
        Behaviour::InitializeClass();
        InstallManagedObjectBinding();
        InstallScriptingBridge();
        SetClock(&m_Clock);
        m_Time = NewObject<TimeManager>();
        SetGameManagerByIndex(kManagerTimeManager, m_Time);
        m_Delayed = NewObject<DelayedCallManager>();
        SetGameManagerByIndex(kManagerDelayedCallManager, m_Delayed);
        {
            LogCapture quiet; // the API has few of the classes the lookup tables name
            MonoManager* manager = NewObject<MonoManager>();
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "Assembly-CSharp.dll"}, {2, 2, 1});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
        Loader::Statics& statics = StaticsOf<Loader>();
        statics = Loader::Statics{};
        statics.loadAtUpdate = 3;
        statics.buildIndex = 1;

        SetBuildScenes({"First", "Second"});
        WriteScene(0, {"A"});
        WriteScene(1, {"B"});
        GetSceneManager().LoadSceneNow("Assets/First.reder", "level0", "sharedassets0.assets", 0, kLoadSceneFirst, 0);
        GameObject* host = CreateGameObjectForScripts("Host");
        ASSERT_NE(MonoAddComponentWithType(*host, Loader::ClassOf()), nullptr);
    }
    void TearDown() override
    {
        // The operation holds its scene record: it goes now, while the scenes exist, instead of
        // whenever the collector finalises its managed object.
        if (Ref<RederEngine::AsyncOperation> operation = StaticsOf<Loader>().operation; operation.Get() != nullptr)
        {
            void* native = operation->m_Ptr;
            operation->m_Ptr = nullptr;
            ReleaseAsyncOperationFromManagedObject(static_cast<AsyncOperation*>(native));
        }
        StaticsOf<Loader>() = Loader::Statics{};
        StaticsOf<SceneScripts::Settings>() = SceneScripts::Settings::Statics{};
        UninstallScriptingBridge();
        SceneTest::TearDown();
        Behaviour::CleanupClass();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
        SetClock(nullptr);
    }

    // The player loop's parts that matter here: the start-up calls (Start), preloading, then
    // Update.
    void Frame()
    {
        m_Clock.AdvanceSeconds(0.02);
        m_Time->Update();
        m_Delayed->RunDueCalls(kRunStartupFrame);
        GetPreloadManager().UpdatePreloading();
        GetBehaviourManagerInstance().Update();
    }
    // Frames until the script's operation is done, counted once the loading thread finished its
    // part (until then the frames spin).
    int32_t FramesUntilDone(int32_t limit = 1000)
    {
        RunFramesUntilThreadPartDone(*static_cast<PreloadManagerOperation*>(StaticsOf<Loader>().operation->m_Ptr));
        int32_t frames = 0;
        while (frames < limit && !StaticsOf<Loader>().operation->get_isDone())
        {
            Frame();
            ++frames;
        }
        return frames;
    }
    SceneRecord* ActiveScene() { return GetSceneManager().GetActiveSceneRecord(); }

    ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
};

TEST_F(ScriptSceneLoadTest, AScriptLoadsTheSecondSceneByIndexAndItBecomesActive)
{
    ASSERT_NE(ActiveScene(), nullptr);
    EXPECT_EQ(ActiveScene()->GetBuildIndex(), 0);
    EXPECT_EQ(RederEngine::SceneManagement::SceneManager::get_sceneCount(), 1);
    const int32_t firstHandle = ActiveScene()->GetHandle();
    EXPECT_EQ(RederEngine::SceneManagement::SceneManager::GetActiveScene().m_Handle, firstHandle);

    Frame();
    Frame();
    EXPECT_EQ(StaticsOf<Loader>().operation.Get(), nullptr);
    Frame();
    Ref<RederEngine::AsyncOperation> operation = StaticsOf<Loader>().operation;
    ASSERT_NE(operation.Get(), nullptr);
    EXPECT_LE(operation->get_progress(), 0.9f);
    EXPECT_EQ(RederEngine::SceneManagement::SceneManager::get_sceneCount(), 2) << "the loading scene counts";

    EXPECT_LT(FramesUntilDone(), 1000);
    EXPECT_TRUE(operation->get_isDone());
    EXPECT_EQ(operation->get_progress(), 1.0f);
    ASSERT_NE(ActiveScene(), nullptr);
    EXPECT_EQ(ActiveScene()->GetBuildIndex(), 1);
    EXPECT_EQ(RederEngine::SceneManagement::SceneManager::GetActiveScene().m_Handle, ActiveScene()->GetHandle());
    EXPECT_EQ(RederEngine::SceneManagement::SceneManager::get_sceneCount(), 1) << "a single load unloads the first scene";
    EXPECT_NE(FindGameObjectByName("B"), nullptr);
    EXPECT_EQ(FindGameObjectByName("A"), nullptr);
    EXPECT_EQ(FindGameObjectByName("Host"), nullptr) << "the script's own GameObject went with its scene";
}

TEST_F(ScriptSceneLoadTest, HeldActivationStopsAtNineTenthsUntilTheScriptAllowsIt)
{
    StaticsOf<Loader>().holdActivation = true;
    StaticsOf<Loader>().loadAtUpdate = 1;
    Frame();
    Ref<RederEngine::AsyncOperation> operation = StaticsOf<Loader>().operation;
    ASSERT_NE(operation.Get(), nullptr);
    EXPECT_FALSE(operation->get_allowSceneActivation());
    EXPECT_EQ(FramesUntilDone(200), 200);
    EXPECT_FALSE(operation->get_isDone());
    EXPECT_EQ(operation->get_progress(), 0.9f);
    EXPECT_EQ(ActiveScene()->GetBuildIndex(), 0);

    operation->set_allowSceneActivation(true);
    EXPECT_LT(FramesUntilDone(), 1000);
    EXPECT_EQ(ActiveScene()->GetBuildIndex(), 1);
}

TEST_F(ScriptSceneLoadTest, ACoroutineYieldingTheOperationResumesWhenTheSceneHasLoaded)
{
    StaticsOf<Loader>().loadAtUpdate = -1;
    SceneScripts::Waiter::log.clear();
    GameObject* waiter = CreateGameObjectForScripts("Waiter");
    ASSERT_NE(MonoAddComponentWithType(*waiter, SceneScripts::Waiter::ClassOf()), nullptr);
    Frame();
    ASSERT_EQ(SceneScripts::Waiter::log, std::vector<std::string>{"waits"});
    ASSERT_NE(StaticsOf<Loader>().operation.Get(), nullptr);
    EXPECT_LT(FramesUntilDone(), 1000);
    EXPECT_EQ(SceneScripts::Waiter::log, (std::vector<std::string>{"waits", "resumes after the load"}));
    EXPECT_EQ(RederEngine::SceneManagement::SceneManager::get_sceneCount(), 2);
}

TEST_F(ScriptSceneLoadTest, AScriptableObjectHeldOnlyByAManagedStaticStaysOnlyWhenManagedReferencesCount)
{
    System::Type* type = static_cast<System::Type*>(ManagedClassTypeObject(SceneScripts::Settings::ClassOf()));
    System::Object* held = CreateScriptableObjectInstanceFromType(type, true);
    System::Object* loose = CreateScriptableObjectInstanceFromType(type, true);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    const InstanceID heldID = InstanceIDOfManagedObject(held);
    const InstanceID looseID = InstanceIDOfManagedObject(loose);
    MonoBehaviour* host = ObjectCast<MonoBehaviour>(ResolveInstanceID(heldID));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetGameObjectPtr(), nullptr);
    StaticsOf<SceneScripts::Settings>().instance = static_cast<SceneScripts::Settings*>(held);

    LogCapture log;
    CollectAndUnloadUnusedAssets(true, false);
    EXPECT_TRUE(IsRegisteredInstanceID(heldID));
    EXPECT_FALSE(IsRegisteredInstanceID(looseID)) << "nothing holds it";
    CollectAndUnloadUnusedAssets(false, false);
    EXPECT_FALSE(IsRegisteredInstanceID(heldID));
    // The static still holds the managed object, now without its native one.
    EXPECT_EQ(InstanceIDOfManagedObject(held), 0);
}

TEST_F(ScriptSceneLoadTest, AtShutDownScriptObjectsAreDisabledInTheirScriptsExecutionOrder)
{
    auto create = [](ManagedClass* klass) {
        System::Object* instance = CreateScriptableObjectInstanceFromType(static_cast<System::Type*>(ManagedClassTypeObject(klass)), true);
        return ObjectCast<MonoBehaviour>(ResolveInstanceID(InstanceIDOfManagedObject(instance)));
    };
    MonoBehaviour* early = create(SceneScripts::EarlyCloser::ClassOf());
    MonoBehaviour* late = create(SceneScripts::LateCloser::ClassOf());
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    late->GetScriptCache()->executionOrder = 10;
    early->GetScriptCache()->executionOrder = -5;
    SceneScripts::EarlyCloser::closed.clear();

    CleanupAllObjects();
    EXPECT_EQ(SceneScripts::EarlyCloser::closed, (std::vector<std::string>{"early", "late"}));
}

// A scene file that carries the script asset of its own script component: the component is
// produced while its script is still queued (maybe not even read), and must still end up with an
// instance of the script's class holding the stored fields, whichever of the two the file stores
// first.
TEST_F(ScriptSceneLoadTest, ASceneCarryingItsOwnScriptAssetLoadsTheComponentWithItsFields)
{
    SetBuildScenes({"First", "Second", "ScriptAfter", "ScriptFirst"});
    for (const bool scriptFirst : {true, false})
    {
        const int32_t buildIndex = scriptFirst ? 3 : 2;
        SCOPED_TRACE(scriptFirst ? "script stored before its component" : "script stored after its component");
        MonoScript* script = CreateMonoScriptForClass(SceneScripts::Tuned::ClassOf());
        ASSERT_NE(script, nullptr);
        GameObject* authored = CreateGameObjectForScripts("Tuned");
        Reder::Component* component = MonoAddComponentWithType(*authored, SceneScripts::Tuned::ClassOf());
        ASSERT_NE(component, nullptr);
        auto* tuned = static_cast<SceneScripts::Tuned*>(GetManagedObjectOfHandle(component->GetManagedObjectHandle()));
        ASSERT_NE(tuned, nullptr);
        tuned->speed = 42;
        tuned->scale = 1.5f;
        std::vector<Object*> objects{authored, &authored->GetComponentAtIndex(0), component};
        objects.insert(scriptFirst ? objects.begin() : objects.end(), script);
        WriteScene(buildIndex, {}, objects);
        DestroyObjectHighLevel(authored);
        DestroyObject(script);

        LogCapture log;
        GetSceneManager().LoadSceneNow(scriptFirst ? "Assets/ScriptFirst.reder" : "Assets/ScriptAfter.reder", FormatString("level%d", buildIndex),
                                       FormatString("sharedassets%d.assets", buildIndex), buildIndex, kLoadSceneSingle, 0);
        const std::string messages = log.ConsoleText();
        EXPECT_EQ(messages.find("Recursive Serialization"), std::string::npos) << messages;
        EXPECT_EQ(messages.find("is missing"), std::string::npos) << messages;
        GameObject* loaded = FindGameObjectByName("Tuned");
        ASSERT_NE(loaded, nullptr);
        auto* behaviour = loaded->QueryComponent<MonoBehaviour>();
        ASSERT_NE(behaviour, nullptr);
        EXPECT_NE(behaviour->GetManagedReference().GetScriptInstanceID(), 0);
        System::Object* instance = GetManagedObjectOfHandle(behaviour->GetManagedObjectHandle());
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(ManagedObjectClass(instance), SceneScripts::Tuned::ClassOf());
        EXPECT_EQ(static_cast<SceneScripts::Tuned*>(instance)->speed, 42);
        EXPECT_EQ(static_cast<SceneScripts::Tuned*>(instance)->scale, 1.5f);
    }
}

// A script component whose script reference names the component itself (or anything else that
// is not a script) loads as a component with a missing script, never as a load of itself.
TEST_F(ScriptSceneLoadTest, AScriptReferenceToItsOwnComponentIsAMissingScript)
{
    SetBuildScenes({"First", "Second", "Self"});
    MonoScript* script = CreateMonoScriptForClass(SceneScripts::Tuned::ClassOf());
    ASSERT_NE(script, nullptr);
    GameObject* authored = CreateGameObjectForScripts("SelfScripted");
    Reder::Component* component = MonoAddComponentWithType(*authored, SceneScripts::Tuned::ClassOf());
    ASSERT_NE(component, nullptr);
    m_AliasLocalIDs[script->GetInstanceID()] = 3; // the component's own local ID
    WriteScene(2, {}, {authored, &authored->GetComponentAtIndex(0), component});
    m_AliasLocalIDs.clear();
    DestroyObjectHighLevel(authored);
    DestroyObject(script);

    LogCapture log;
    GetSceneManager().LoadSceneNow("Assets/Self.reder", "level2", "sharedassets2.assets", 2, kLoadSceneSingle, 0);
    const std::string messages = log.ConsoleText();
    EXPECT_EQ(messages.find("Recursive Serialization"), std::string::npos) << messages;
    EXPECT_NE(messages.find("is missing"), std::string::npos) << messages;
    GameObject* loaded = FindGameObjectByName("SelfScripted");
    ASSERT_NE(loaded, nullptr);
    auto* behaviour = loaded->QueryComponent<MonoBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(GetManagedObjectOfHandle(behaviour->GetManagedObjectHandle()), nullptr);
}

// With the scripting manager started, the default loop names its phases and steps by their
// managed classes.
TEST_F(ScriptSceneLoadTest, TheDefaultLoopCarriesTheManagedPhaseAndStepTypes)
{
    auto managed = [](const char* name) -> const void* {
        return FindManagedClass("RederEngine.CoreModule.dll", "RederEngine.Experimental.PlayerLoop", name);
    };
    dynamic_array<PlayerLoopSystemInternal> loop(kMemTempAlloc);
    BuildDefaultPlayerLoop(loop);
    const PlayerLoopStepTable& table = GetPlayerLoopStepTable();
    ASSERT_NE(managed("EarlyUpdate/AnalyticsCoreStatsUpdate"), nullptr);
    EXPECT_EQ(table.managedStepTypes[8], managed("EarlyUpdate/AnalyticsCoreStatsUpdate"));
    EXPECT_EQ(table.managedStepTypes[111], managed("PostLateUpdate/ProfilerEndFrame"));
    EXPECT_EQ(loop[0].type, nullptr);
    const char* const phases[] = {"Initialization", "EarlyUpdate", "FixedUpdate", "PreUpdate", "Update", "PreLateUpdate", "PostLateUpdate"};
    for (int phase = 0; phase < kPlayerLoopPhaseCount; ++phase)
    {
        ASSERT_NE(managed(phases[phase]), nullptr) << phases[phase];
        EXPECT_EQ(loop[size_t(kPlayerLoopPhasePositions[phase])].type, managed(phases[phase])) << phases[phase];
    }
    EXPECT_EQ(loop[size_t(kPlayerLoopPhasePositions[1]) + 4].type, table.managedStepTypes[8]);
    EXPECT_EQ(loop[119].type, table.managedStepTypes[111]);
    DestroyPlayerLoopSystems(loop);
}

TEST_F(ScriptSceneLoadTest, RefusedRequestsGiveNullAndTheirError)
{
    const struct
    {
        const char* name;
        int32_t buildIndex;
        const char* error;
    } kRefusals[] = {
        {nullptr, 7, "Scene with build index: 7 couldn't be loaded because it has not been added to the build settings.\nTo add a scene to the "
                     "build settings use the menu File->Build Settings..."},
        {"Nowhere", -1, "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been "
                        "loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
    };
    for (const auto& refusal : kRefusals)
    {
        LogCapture log;
        Ref<System::String> name = refusal.name != nullptr ? Str(refusal.name) : nullptr;
        Ref<RederEngine::AsyncOperation> operation =
            refusal.name != nullptr ? RederEngine::SceneManagement::SceneManager::LoadSceneAsync(name, RederEngine::SceneManagement::LoadSceneMode::Single)
                                    : RederEngine::SceneManagement::SceneManager::LoadSceneAsync(refusal.buildIndex,
                                                                                                  RederEngine::SceneManagement::LoadSceneMode::Single);
        EXPECT_EQ(operation.Get(), nullptr);
        EXPECT_TRUE(log.HasMessage(refusal.error)) << refusal.error;
    }
    EXPECT_THROW(RederEngine::SceneManagement::SceneManager::GetSceneAt(5), ThrownException);
}
} // namespace

namespace
{
class CountedOperation final : public AsyncOperation
{
public:
    CountedOperation(MemLabelId label, bool* destroyed) : AsyncOperation(label), m_Destroyed(destroyed) {}
    ~CountedOperation() override { *m_Destroyed = true; }
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }

private:
    bool* m_Destroyed;
};
} // namespace

TEST(AsyncOperationRelease, AFinaliserThreadsReleaseWaitsForTheMainThread)
{
    bool destroyed = false;
    CountedOperation* operation = NewAsyncOperation<CountedOperation>(kMemTempAlloc, &destroyed);
    std::thread finaliser([operation] { ReleaseAsyncOperationFromManagedObject(operation); });
    finaliser.join();
    EXPECT_FALSE(destroyed);
    ReleasePendingAsyncOperations();
    EXPECT_TRUE(destroyed);

    destroyed = false;
    ReleaseAsyncOperationFromManagedObject(NewAsyncOperation<CountedOperation>(kMemTempAlloc, &destroyed));
    EXPECT_TRUE(destroyed) << "on the main thread at once";
}
