// Game scripts on the managed API over the real engine: coroutines waiting on the scheduler with
// a stepped clock, coroutines refused on inactive game objects, scriptable objects made with
// `new`, and playables over the engine's own playable graph.
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "api/core/Application.h"
#include "api/core/BootConfigData.h"
#include "api/core/CoreModule.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayableBinding.h"
#include "api/core/Random.h"
#include "api/core/RederEvent.h"
#include "api/core/RederSynchronizationContext.h"
#include "api/core/Resources.h"
#include "api/core/SceneManager.h"
#include "api/core/Time.h"
#include "api/core/YieldInstructions.h"
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/random/RandomState.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/PlayerStartup.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/player/scenes/SceneManagerBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoBehaviourBindings.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/bindings/BootConfigDataBindings.h"
#include "engine/scripting/bindings/ScriptingRandom.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/json/ManagedObjectJson.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace EngineScripts
{
class Waiter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Waiter, RederEngine::MonoBehaviour);
    Ref<System::Collections::IEnumerator> WaitRealtime(float seconds)
    {
        co_yield New<RederEngine::WaitForRealtimeSeconds>(seconds);
        ++realtimeDone;
    }
    Ref<System::Collections::IEnumerator> WaitScaled(float seconds)
    {
        co_yield New<RederEngine::WaitForSeconds>(seconds);
        ++scaledDone;
    }
    Ref<System::Collections::IEnumerator> WaitForTrue()
    {
        co_yield New<RederEngine::WaitForCondition>(RederEngine::WaitForCondition::Condition::FromLambda([] { return true; }));
        ++conditionDone;
    }
    void Ring() { ++rings; }
    int32_t realtimeDone;
    int32_t scaledDone;
    int32_t conditionDone;
    int32_t rings;
};

// A serialisable class with an event, as a button's script keeps it.
class Doorbell : public System::Object
{
    REDER_CLASS(Doorbell, System::Object);
    void ctor() { onPress = New<RederEngine::Events::RederEvent>(); }
    Ref<RederEngine::Events::RederEvent> onPress;
};

class Settings : public RederEngine::ScriptableObject
{
    REDER_CLASS(Settings, RederEngine::ScriptableObject);
};

REDER_CLASS_BEGIN(Waiter, "EngineScripts", "Waiter")
    REDER_METHOD(WaitRealtime);
    REDER_METHOD(WaitScaled);
    REDER_METHOD(WaitForTrue);
    REDER_FIELD(realtimeDone);
    REDER_FIELD(scaledDone);
    REDER_FIELD(conditionDone);
    REDER_METHOD(Ring);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Doorbell, "EngineScripts", "Doorbell")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(onPress);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Settings, "EngineScripts", "Settings")
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterEngineScripts)
    REDER_ASSEMBLY_CLASS(Waiter);
    REDER_ASSEMBLY_CLASS(Settings);
    REDER_ASSEMBLY_CLASS(Doorbell);
REDER_ASSEMBLY_END()
} // namespace EngineScripts

namespace
{
ManualClock s_EngineScriptClock;
TimeManager* s_EngineScriptTime = nullptr;
DelayedCallManager* s_EngineScriptCalls = nullptr;

class ScriptsOnTheEngine : public testing::Test
{
protected:
    void TearDown() override
    {
        s_EngineScriptTime->SetTimeScale(1.0f);
        s_EngineScriptCalls->DropAllCalls();
        for (GameObject* gameObject : gameObjects)
            DestroyObjectHighLevel(gameObject);
    }

    EngineScripts::Waiter* MakeWaiter(bool active)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags("Waiter", true, 0, {});
        auto* behaviour = NewObject<MonoBehaviour>();
        gameObject->AppendComponentUnattached(*behaviour);
        behaviour->SetScript(CreateMonoScriptForClass(EngineScripts::Waiter::ClassOf()));
        behaviour->AwakeAfterLoad(kAwakeAfterActivation);
        if (!active)
            gameObject->Deactivate(kDeactivateNormal);
        gameObjects.push_back(gameObject);
        return static_cast<EngineScripts::Waiter*>(behaviour->GetInstance());
    }

    // One frame of the fixed-step host clock.
    static void NextFrame()
    {
        s_EngineScriptClock.AdvanceSeconds(0.25);
        s_EngineScriptTime->Update();
        s_EngineScriptCalls->RunDueCalls(kRunDynamicFrameRate);
    }

    std::vector<GameObject*> gameObjects;
};

// Work a worker thread posted to the main thread runs when the player quits, before the engine's
// objects go (the quit ends the process's engine: a child process).
TEST_F(ScriptsOnTheEngine, WorkPostedToTheMainThreadRunsAtTheQuit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using RederEngine::RederSynchronizationContext;
    EXPECT_EXIT(
        {
            RederSynchronizationContext::InitializeSynchronizationContext();
            Ref<RederSynchronizationContext> context = static_cast<RederSynchronizationContext*>(RederSynchronizationContext::GetCurrentContext().Get());
            std::thread worker([context] {
                context->PostAsync(RederSynchronizationContext::Callback::FromLambda([](Ref<System::Object>) {
                    std::fprintf(stderr, "ran at the quit");
                    std::exit(0);
                }), nullptr);
            });
            worker.join();
            PlayerQuit(true);
            std::fprintf(stderr, "the quit left it queued");
            std::exit(1);
        },
        testing::ExitedWithCode(0), "ran at the quit");
}

TEST_F(ScriptsOnTheEngine, ARealtimeWaitRunsOnWhileTheTimeScaleIsZero)
{
    EngineScripts::Waiter* waiter = MakeWaiter(true);
    s_EngineScriptTime->SetTimeScale(0.0f);
    waiter->StartCoroutine(waiter->WaitRealtime(1.0f));
    waiter->StartCoroutine(waiter->WaitScaled(1.0f));
    for (int frame = 0; frame < 3; ++frame)
        NextFrame();
    EXPECT_EQ(0, waiter->realtimeDone) << "0.75 s have passed";
    for (int frame = 0; frame < 3; ++frame)
        NextFrame();
    EXPECT_EQ(1, waiter->realtimeDone);
    EXPECT_EQ(0, waiter->scaledDone) << "the scaled clock stands still";

    s_EngineScriptTime->SetTimeScale(1.0f);
    for (int frame = 0; frame < 6; ++frame)
        NextFrame();
    EXPECT_EQ(1, waiter->scaledDone);
}

TEST_F(ScriptsOnTheEngine, AConditionAlreadyTrueResumesInTheNextFrame)
{
    EngineScripts::Waiter* waiter = MakeWaiter(true);
    waiter->StartCoroutine(waiter->WaitForTrue());
    EXPECT_EQ(0, waiter->conditionDone);
    NextFrame();
    EXPECT_EQ(1, waiter->conditionDone);
}

TEST_F(ScriptsOnTheEngine, NoCoroutineStartsOnAnInactiveGameObject)
{
    EngineScripts::Waiter* waiter = MakeWaiter(false);
    LogCapture log;
    EXPECT_EQ(nullptr, waiter->StartCoroutine(Str("WaitForTrue")).Get());
    EXPECT_TRUE(log.HasMessage("Coroutine 'WaitForTrue' couldn't be started because the the game object 'Waiter' is inactive!"));
    EXPECT_EQ(nullptr, waiter->StartCoroutine(waiter->WaitForTrue()).Get());
    EXPECT_EQ(2u, log.Count());
}

TEST_F(ScriptsOnTheEngine, ACoroutineOnADestroyedBehaviourIsANullReference)
{
    Ref<EngineScripts::Waiter> waiter = MakeWaiter(true);
    EXPECT_TRUE(RederEngine::MonoBehaviour::IsObjectMonoBehaviour(waiter));
    DestroyObjectHighLevel(static_cast<Object*>(GetCachedPtr(waiter.Get())));
    for (int call = 0; call < 2; ++call)
    {
        try
        {
            if (call == 0)
                RederEngine::MonoBehaviour::IsObjectMonoBehaviour(waiter);
            else
                waiter->StartCoroutine(waiter->WaitForTrue());
            ADD_FAILURE() << "no exception from call " << call;
        }
        catch (const ThrownException& thrown)
        {
            EXPECT_NE(nullptr, thrown.As<System::NullReferenceException>().Get()) << call;
        }
    }
}

TEST_F(ScriptsOnTheEngine, AScriptableObjectMadeWithNewIsAliveAfterOneWarning)
{
    LogCapture log;
    Ref<EngineScripts::Settings> settings = New<EngineScripts::Settings>();
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.HasMessage("EngineScripts.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings."));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(settings));
    Ref<RederEngine::ScriptableObject> made = RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EngineScripts::Settings>());
    EXPECT_TRUE(RederEngine::Object::OperatorBool(made));
    EXPECT_EQ(1u, log.Count()) << "CreateInstance is quiet";
}
TEST_F(ScriptsOnTheEngine, AStoredPersistentCallIsBuiltAfterLoading)
{
    using namespace RederEngine::Events;
    EngineScripts::Waiter* waiter = MakeWaiter(true);
    Ref<EngineScripts::Doorbell> stored = New<EngineScripts::Doorbell>();
    Ref<PersistentCall> call = New<PersistentCall>();
    call->m_Target = Ref<RederEngine::Object>(waiter);
    call->m_MethodName = Str("Ring");
    call->m_Mode = PersistentListenerMode::Void;
    stored->onPress->m_PersistentCalls->m_Calls->Add(call);
    core::string json = ManagedObjectToJson(stored.Get(), false);

    Ref<EngineScripts::Doorbell> loaded = New<EngineScripts::Doorbell>();
    loaded->onPress->Invoke(); // built while empty: only the load's callback marks it for rebuilding
    core::string error;
    ASSERT_TRUE(JsonOverwriteManagedObject(json, loaded.Get(), error, 0)) << error.c_str();
    loaded->onPress->AddCallback(RederAction::Bind(Ref<EngineScripts::Waiter>(waiter), &EngineScripts::Waiter::Ring));
    loaded->onPress->Invoke();
    EXPECT_EQ(2, waiter->rings) << "the loaded persistent call, then the runtime one";
    EXPECT_EQ("Ring", loaded->onPress->GetPersistentMethodName(0)->ToUtf8());
}

TEST_F(ScriptsOnTheEngine, ASceneIndexPastTheListIsOutOfRange)
{
    using RederEngine::SceneManagement::SceneManager;
    const int32_t count = SceneManager::get_sceneCount();
    try
    {
        SceneManager::GetSceneAt(count);
        ADD_FAILURE() << "no exception";
    }
    catch (const ThrownException& thrown)
    {
        Ref<System::IndexOutOfRangeException> outside = thrown.As<System::IndexOutOfRangeException>();
        ASSERT_NE(nullptr, outside.Get());
        EXPECT_EQ("Scene index \"" + std::to_string(count) + "\" is out of range.", outside->get_Message()->ToUtf8());
    }
}

TEST_F(ScriptsOnTheEngine, RandomRangesStayInTheirBounds)
{
    using RederEngine::Random;
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(0, Random::Range(0, 1));
        EXPECT_EQ(5, Random::Range(5, 5));
        const int32_t down = Random::Range(10, 0);
        EXPECT_TRUE(down >= 1 && down <= 10) << down;
        EXPECT_EQ(2.0f, Random::Range(2.0f, 2.0f));
        const float value = Random::get_value();
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << value;
    }

    // Both ends of a float range: a draw of 0 gives max, the largest draw gives min.
    RandomState& state = GetScriptingRand();
    EXPECT_EQ(GetGlobalRandomState(), &state) << "scripts draw from the engine's one generator";
    const RandomState saved = state;
    state = RandomState{0, 0, 0, 0};
    EXPECT_EQ(1.0f, Random::Range(0.0f, 1.0f));
    state = RandomState{0, 0, 0, 0x7FFFF0u};
    EXPECT_EQ(0.0f, Random::Range(0.0f, 1.0f));
    state = RandomState{0, 0, 0, 0x7FFFF0u};
    EXPECT_EQ(1.0f, Random::get_value());
    state = saved;
}

TEST_F(ScriptsOnTheEngine, EngineLogsReachTheScriptsLogHandlersByThread)
{
    using RederEngine::Application;
    using RederEngine::LogType;
    std::mutex lock;
    std::vector<std::string> heard;
    auto handler = [&](const char* which) {
        return Application::LogCallback::FromLambda([&heard, &lock, which](Ref<System::String> message, Ref<System::String>, LogType type) {
            std::lock_guard<std::mutex> guard(lock);
            heard.push_back(std::string(which) + " " + std::to_string(int(type)) + " " + message->ToUtf8());
        });
    };
    Ref<Application::LogCallback> mainThread = handler("main");
    Ref<Application::LogCallback> anyThread = handler("any");
    // A handler that logs is not told of its own message again.
    Ref<Application::LogCallback> echo = Application::LogCallback::FromLambda([](Ref<System::String> message, Ref<System::String>, LogType) {
        if (message->ToUtf8() == "ping")
            WarningString("echo");
    });
    Application::add_logMessageReceived(mainThread);
    Application::add_logMessageReceivedThreaded(anyThread);
    Application::add_logMessageReceived(echo);
    {
        LogCapture log;
        ErrorString("from the main thread");
        std::thread([] { WarningString("from a worker"); }).join();
        DebugStringToFile("ping", "", 0, kLog);
        EXPECT_TRUE(log.HasMessage("echo"));
    }
    Application::remove_logMessageReceived(mainThread);
    Application::remove_logMessageReceivedThreaded(anyThread);
    Application::remove_logMessageReceived(echo);
    EXPECT_EQ(heard, (std::vector<std::string>{"main 0 from the main thread", "any 0 from the main thread", "any 2 from a worker", "main 3 ping",
                                               "any 3 ping"}));
}

TEST_F(ScriptsOnTheEngine, LoadingAResourceWithoutATypeNamesTheParameter)
{
    try
    {
        RederEngine::Resources::Load(Str("prefabs/hero"), nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const ThrownException& thrown)
    {
        Ref<System::ArgumentNullException> missing = thrown.As<System::ArgumentNullException>();
        ASSERT_NE(nullptr, missing.Get());
        EXPECT_EQ("systemTypeInstance", missing->get_ParamName()->ToUtf8());
    }
}
TEST_F(ScriptsOnTheEngine, ScriptOutputsAndPlayablesLiveInTheEnginesGraph)
{
    namespace rp = RederEngine::Playables;
    const icall::PlayableHandleABI handle = ::PlayableGraph::CreateGraph("scripts");
    const rp::PlayableGraph graph{handle.node, handle.version};

    const rp::Playable playable = rp::Playable::Create(graph, 3);
    EXPECT_TRUE(playable.GetHandle().IsValid());
    EXPECT_EQ(3, playable.GetHandle().GetInputCount());
    EXPECT_EQ(1, graph.GetRootPlayableCount());
    EXPECT_TRUE(graph.GetRootPlayable(0).Equals(playable));

    // The engine names the output's type; the managed side checks it against its own class.
    const rp::PlayableOutput output = rp::ScriptPlayableBinding::Create(Str("track"), nullptr, nullptr).CreateOutput(graph);
    EXPECT_TRUE(output.GetHandle().IsValid());
    output.GetHandle().SetSourcePlayable(playable.GetHandle());
    EXPECT_TRUE(rp::PlayableHandle::CompareVersion(playable.GetHandle(), output.GetHandle().GetSourcePlayable()));

    ::PlayableGraph::DestroyGraph(handle);
    EXPECT_FALSE(graph.IsValid()) << "invalid as soon as destruction is asked for";
    EXPECT_TRUE(playable.GetHandle().IsValid()) << "nodes go with the next graph commands";
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_FALSE(playable.GetHandle().IsValid()) << "a destroyed graph's playables are gone";
}

TEST_F(ScriptsOnTheEngine, ScriptsGetTheEnginesBootConfigurationWrappedByItsManagedFactory)
{
    Ref<RederEngine::BootConfigData> current = RederEngine::BootConfigData::get_Current();
    ASSERT_NE(nullptr, current.Get());
    EXPECT_EQ(&GetBootConfigData(), current->m_Ptr) << "the engine's own store";
    EXPECT_NE(current.Get(), RederEngine::BootConfigData::get_Current().Get()) << "a new wrapper each time";
}
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    testing::InitGoogleTest(&argc, argv);
    RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
    RuntimeInitialize("Reder Root Domain");
    LoadManagedAssembly({"Assembly-CSharp.dll", &EngineScripts::RegisterEngineScripts});
    RegisterMonoBehaviourInternalCalls();
    RegisterBootConfigDataInternalCalls();
    RegisterTimeInternalCalls();
    RegisterObjectInternalCalls();
    RegisterScriptableObjectInternalCalls();
    RegisterRandomInternalCalls();
    RegisterResourcesInternalCalls();
    RegisterSceneManagerInternalCalls();
    RegisterPlayableInternalCalls();
    RegisterPlayableGraphInternalCalls();
    RegisterPlayableOutputHandleInternalCalls();

    RegisterCoreModuleClasses();
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    InitializeTypeRegistry();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    InstallManagedObjectBinding();
    Behaviour::InitializeClass();

    SetClock(&s_EngineScriptClock);
    s_EngineScriptTime = NewObject<TimeManager>();
    SetGameManagerByIndex(kManagerTimeManager, s_EngineScriptTime);
    s_EngineScriptCalls = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, s_EngineScriptCalls);
    CreateSceneManager();
    MonoManager* manager = NewObject<MonoManager>();
    manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "Assembly-CSharp.dll"}, {2, 2, 1});
    {
        LogCapture quiet; // the engine API does not have every class the lookup tables name yet
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    const int result = RUN_ALL_TESTS();
    RunRuntimeStaticCleanUp();
    return result;
}
