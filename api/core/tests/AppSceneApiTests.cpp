// Application's entry points and facts, scenes and scene events, and Resources, against recording
// doubles of the engine's internal calls.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "api/core/Application.h"
#include "api/core/Object.h"
#include "api/core/RederEvent.h"
#include "api/core/Resources.h"
#include "api/core/SceneManager.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/ResourcesABI.h"
#include "engine/scripting/bindings/SceneManagerABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using namespace RederEngine;
using namespace RederEngine::SceneManagement;

namespace
{
std::vector<std::string> s_AppEngine;
int32_t s_SceneCount = 0;

class AppSceneApi : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetManagedStatics();
        s_AppEngine.clear();
        s_SceneCount = 2;
        EnterInternalCallOf<icall::Application_Quit>([](int32_t code) { s_AppEngine.push_back("quit " + std::to_string(code)); });
        EnterInternalCallOf<icall::SceneManagerAPIInternal_LoadSceneAsyncNameIndexInternal_Injected>(
            [](ManagedStringRef name, int32_t index, icall::LoadSceneParametersABI* parameters, bool nextFrame) -> System::Object* {
                s_AppEngine.push_back("load " + std::string(name.ToCoreString().c_str()) + " " + std::to_string(index) + " " +
                                      std::to_string(parameters->loadSceneMode) + " " + std::to_string(parameters->localPhysicsMode) + " " +
                                      (nextFrame ? "true" : "false"));
                ++s_SceneCount;
                return nullptr;
            });
        EnterInternalCallOf<icall::SceneManager_get_sceneCount>([] { return s_SceneCount; });
        EnterInternalCallOf<icall::SceneManager_GetSceneAt_Injected>([](int32_t index, int32_t* handle) { *handle = 100 + index; });
        EnterInternalCallOf<icall::Scene_GetNameInternal>([](int32_t handle) { return handle == 0 ? nullptr : NewManagedString("level0"); });
        EnterInternalCallOf<icall::Resources_Load>([](ManagedStringRef path, System::Object* type) {
            s_AppEngine.push_back("load " + std::string(path.ToCoreString().c_str()) + " as " +
                                  static_cast<System::Type*>(type)->get_FullName()->ToUtf8());
            return static_cast<System::Object*>(nullptr);
        });
    }
};

TEST_F(AppSceneApi, WithoutHandlersTheEntryPointsDoNothing)
{
    EXPECT_NO_THROW({
        Application::CallLowMemory();
        Application::CallLogCallback(Str("m"), Str("t"), LogType::Log, true);
        Application::Internal_ApplicationQuit();
        Application::InvokeFocusChanged(true);
        Application::InvokeOnBeforeRender();
    });
    EXPECT_TRUE(Application::Internal_ApplicationWantsToQuit());
}

TEST_F(AppSceneApi, QuitWithoutACodePassesZero)
{
    Application::Quit();
    Application::Quit(3);
    EXPECT_EQ((std::vector<std::string>{"quit 0", "quit 3"}), s_AppEngine);
}

TEST_F(AppSceneApi, SubscribedHandlersAndBeforeRenderCallbacksRunInOrder)
{
    std::vector<std::string> ran;
    Ref<System::Action> quitting = System::Action::FromLambda([&ran] { ran.push_back("quitting"); });
    Application::add_quitting(quitting);
    Application::add_quitting(quitting);
    Application::Internal_ApplicationQuit();
    Application::remove_quitting(quitting);
    Application::Internal_ApplicationQuit();
    EXPECT_EQ((std::vector<std::string>{"quitting", "quitting", "quitting"}), ran);

    ran.clear();
    using Events::RederAction;
    BeforeRenderHelper::RegisterCallback(5, RederAction::FromLambda([&ran] { ran.push_back("5"); }));
    BeforeRenderHelper::RegisterCallback(-1, RederAction::FromLambda([&ran] { ran.push_back("-1"); }));
    BeforeRenderHelper::RegisterCallback(5, RederAction::FromLambda([&ran] { ran.push_back("5 later"); }));
    Application::InvokeOnBeforeRender();
    EXPECT_EQ((std::vector<std::string>{"-1", "5", "5 later"}), ran);
}

TEST_F(AppSceneApi, ScenesAreEqualByHandleOnly)
{
    Scene scene{7};
    EXPECT_TRUE(scene.Equals(Box(Scene{7})));
    EXPECT_FALSE(scene.Equals(Box(Scene{8})));
    EXPECT_FALSE(scene.Equals(Box<int32_t>(7))) << "a boxed integer is no scene";
    EXPECT_FALSE(scene.Equals(nullptr));
    EXPECT_EQ(7, scene.GetHashCode());
    EXPECT_EQ(nullptr, Scene{0}.get_name().Get());
    EXPECT_EQ("level0", Scene{7}.get_name()->ToUtf8());
}

TEST_F(AppSceneApi, LoadingByNameCompletesNextFrameAndAnswersTheLastScene)
{
    Scene loaded = SceneManager::LoadScene(Str("level1"));
    EXPECT_EQ((std::vector<std::string>{"load level1 -1 0 0 true"}), s_AppEngine);
    EXPECT_EQ(102, loaded.m_Handle) << "the last of three scenes";
    StaticsOf<SceneManager>().allowLoadScene = false;
    EXPECT_EQ(nullptr, SceneManager::LoadSceneAsync(Str("level2"), LoadSceneMode::Single).Get());
    EXPECT_EQ(1u, s_AppEngine.size()) << "refused before the engine";
}

TEST_F(AppSceneApi, TheLoadWrapperHandsTheParametersToTheEngineWhateverTheGate)
{
    StaticsOf<SceneManager>().allowLoadScene = false; // the gate is the scene manager's
    ManagedMethod* load = FindManagedMethodByName(SceneManagerAPIInternal::ClassOf(), "LoadSceneAsyncNameIndexInternal", 4);
    ASSERT_NE(nullptr, load);
    Ref<System::String> name = Str("level3");
    int32_t buildIndex = 3;
    LoadSceneParameters parameters{1, 2};
    bool mustCompleteNextFrame = false;
    void* arguments[] = {name.Get(), &buildIndex, &parameters, &mustCompleteNextFrame};
    System::Object* exception = nullptr;
    EXPECT_EQ(nullptr, InvokeManagedMethod(load, nullptr, arguments, 4, &exception, false)) << "the engine refused";
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ((std::vector<std::string>{"load level3 3 1 2 false"}), s_AppEngine);
}

TEST_F(AppSceneApi, AHandlerSubscribedTwiceRunsTwice)
{
    std::vector<int32_t> seen;
    Ref<SceneManager::SceneLoadedHandler> handler =
        SceneManager::SceneLoadedHandler::FromLambda([&seen](Scene scene, LoadSceneMode) { seen.push_back(scene.m_Handle); });
    SceneManager::Internal_SceneLoaded({1}, LoadSceneMode::Single);
    SceneManager::add_sceneLoaded(handler);
    SceneManager::add_sceneLoaded(handler);
    SceneManager::Internal_SceneLoaded({2}, LoadSceneMode::Single);
    SceneManager::remove_sceneLoaded(handler);
    SceneManager::Internal_SceneLoaded({3}, LoadSceneMode::Single);
    EXPECT_EQ((std::vector<int32_t>{2, 2, 3}), seen);
}

TEST_F(AppSceneApi, SubscribersOnSeveralThreadsLoseNoHandler)
{
    constexpr int kThreads = 4, kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            AttachCurrentThreadToManagedHeap();
            for (int i = 0; i < kEach; ++i)
                SceneManager::add_sceneUnloaded(SceneManager::SceneUnloadedHandler::FromLambda([](Scene) {}));
            DetachCurrentThreadFromManagedHeap();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(kThreads * kEach, StaticsOf<SceneManager>().sceneUnloaded->GetInvocationList()->get_Length());
}

TEST_F(AppSceneApi, LoadingAResourceWithoutATypeAsksForAnyEngineObject)
{
    EXPECT_EQ(nullptr, Resources::Load(Str("prefabs/hero")).Get());
    EXPECT_EQ((std::vector<std::string>{"load prefabs/hero as RederEngine.Object"}), s_AppEngine);
}
} // namespace
