// The engine-called members of the managed engine API, called as the engine calls them.
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include "api/core/Application.h"
#include "api/core/AttributeHelperEngine.h"
#include "api/core/RederSynchronizationContext.h"
#include "api/core/SceneManager.h"
#include "api/core/SetupCoroutine.h"
#include "api/core/StackTraceUtility.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/YieldInstructions.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using namespace RederEngine;

namespace
{
// Calls a static managed method through the runtime, so that it has its own frame.
System::Object* CallStatic(ManagedClass* klass, const char* name, std::initializer_list<void*> arguments = {})
{
    ManagedMethod* method = FindManagedMethodByName(klass, name, static_cast<int32_t>(arguments.size()));
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(method, nullptr, const_cast<void**>(arguments.begin()), static_cast<int32_t>(arguments.size()), &exception, false);
    EXPECT_EQ(nullptr, exception) << name;
    return result;
}

std::string Text(System::Object* string)
{
    return string ? reinterpret_cast<System::String*>(string)->ToUtf8() : "null";
}

Ref<RederSynchronizationContext> CurrentSyncContext()
{
    return static_cast<RederSynchronizationContext*>(RederSynchronizationContext::GetCurrentContext().Get());
}

Ref<System::Type> TypeOf(ManagedClass* klass)
{
    return static_cast<System::Type*>(ManagedClassTypeObject(klass));
}

class CoreModule : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetManagedStatics();
        ApiTests::EngineSide::Reset();
        ApiTests::EngineSide::Install();
    }
};

TEST_F(CoreModule, StackTracesListTheCallersFrames)
{
    int32_t depth = 1;
    EXPECT_EQ("ApiTests.Caller:Trace(Int32)\nApiTests.Caller:Trace(Int32)\n", Text(CallStatic(ApiTests::Caller::ClassOf(), "Trace", {&depth})));
    EXPECT_EQ("", Text(CallStatic(StackTraceUtility::ClassOf(), "ExtractStackTrace")));

    StackTraceUtility::SetProjectFolder(Str("C:\\work\\"));
    EXPECT_EQ("C:/work/", StaticsOf<StackTraceUtility>().projectFolder->ToUtf8());
}

TEST_F(CoreModule, ExceptionTextsFollowTheChainInnermostFirst)
{
    Ref<System::Exception> inner = New<System::InvalidOperationException>(Str("inner"));
    inner->_stackTraceString = Str("A:a()\n");
    Ref<System::Exception> outer = New<System::Exception>(Str("outer"), inner);
    outer->_stackTraceString = Str("B:b()\n");

    System::Object* message = nullptr;
    System::Object* trace = nullptr;
    CallStatic(StackTraceUtility::ClassOf(), "ExtractStringFromExceptionInternal", {outer.Get(), &message, &trace});
    EXPECT_EQ("InvalidOperationException: inner", Text(message));
    EXPECT_EQ("A:a()\n\nRethrow as Exception: outer\nB:b()\n\n", Text(trace));

    Ref<System::Exception> blank = New<System::Exception>(Str("  "));
    CallStatic(StackTraceUtility::ClassOf(), "ExtractStringFromExceptionInternal", {blank.Get(), &message, &trace});
    EXPECT_EQ("Exception", Text(message));

    Ref<System::String> textOut, traceOut;
    EXPECT_THROW(StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, textOut, traceOut), ThrownException);
    EXPECT_THROW(StackTraceUtility::ExtractStringFromExceptionInternal(Str("not one"), textOut, traceOut), ThrownException);
}

TEST_F(CoreModule, AttributeWalksStopBelowMonoBehaviour)
{
    EXPECT_EQ(ApiTests::Walker::ClassOf(), AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(ApiTests::EditorWalker::ClassOf()))->GetClass())
        << "of two classes with the attribute, the one nearest the base";
    EXPECT_EQ(nullptr, AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(ApiTests::Behaviour::ClassOf())).Get());
    EXPECT_EQ(2, AttributeHelperEngine::CheckIsEditorScript(TypeOf(ApiTests::EditorWalker::ClassOf())));
    EXPECT_EQ(1, AttributeHelperEngine::CheckIsEditorScript(TypeOf(ApiTests::SingleWalker::ClassOf())));
    EXPECT_EQ(0, AttributeHelperEngine::CheckIsEditorScript(nullptr));
    EXPECT_THROW(AttributeHelperEngine::GetExecuteMode(nullptr), ThrownException);
}

TEST_F(CoreModule, TheSynchronizationContextRunsPostedWorkOnItsThread)
{
    RederSynchronizationContext::InitializeSynchronizationContext();
    Ref<RederSynchronizationContext> context = CurrentSyncContext();
    ASSERT_TRUE(context.Get());
    RederSynchronizationContext::InitializeSynchronizationContext();
    EXPECT_EQ(context.Get(), CurrentSyncContext().Get()) << "the first context stays";

    std::vector<std::string> ran;
    using Callback = RederSynchronizationContext::Callback;
    context->PostAsync(Callback::FromLambda([&ran, context](Ref<System::Object>) {
        ran.push_back("first");
        context->PostAsync(Callback::FromLambda([&ran](Ref<System::Object>) { ran.push_back("posted inside"); }), nullptr);
    }), nullptr);
    context->PostAsync(nullptr, nullptr);
    context->PostAsync(Callback::FromLambda([&ran](Ref<System::Object> state) { ran.push_back(Text(state.Get())); }), Str("state"));

    RederSynchronizationContext::ExecuteTasks();
    EXPECT_EQ((std::vector<std::string>{"first", "state"}), ran) << "a call posted during a pass waits for the next";
    EXPECT_EQ(1u, ApiTests::EngineSide::loggedExceptions.size()) << "the null callback fails, logged";
    EXPECT_TRUE(RederSynchronizationContext::ExecutePendingTasks(0));
    EXPECT_EQ("posted inside", ran.back());

    bool otherThreadDone = false;
    std::thread other([&] { otherThreadDone = RederSynchronizationContext::ExecutePendingTasks(0) && !CurrentSyncContext().Get(); });
    other.join();
    EXPECT_TRUE(otherThreadDone);
}

TEST_F(CoreModule, ApplicationEventsReachTheirHandlers)
{
    EXPECT_TRUE(Application::Internal_ApplicationWantsToQuit()) << "no handler lets the application quit";
    std::vector<int> asked;
    using Quit = Application::WantsToQuitCallback;
    Ref<Quit> handlers = Quit::FromLambda([&asked] { asked.push_back(1); return true; });
    handlers = System::CombineDelegates(handlers, Quit::FromLambda([&asked] { asked.push_back(2); return false; }));
    handlers = System::CombineDelegates(handlers, Quit::FromLambda([&asked] { asked.push_back(3); return true; }));
    StaticsOf<Application>().wantsToQuit = handlers;
    EXPECT_FALSE(Application::Internal_ApplicationWantsToQuit());
    EXPECT_EQ((std::vector<int>{1, 2}), asked);

    std::vector<std::string> logged;
    StaticsOf<Application>().logMessageReceived =
        Application::LogCallback::FromLambda([&logged](Ref<System::String> message, Ref<System::String>, LogType) { logged.push_back("main " + message->ToUtf8()); });
    StaticsOf<Application>().logMessageReceivedThreaded =
        Application::LogCallback::FromLambda([&logged](Ref<System::String> message, Ref<System::String>, LogType) { logged.push_back("any " + message->ToUtf8()); });
    Application::CallLogCallback(Str("a"), Str(""), LogType::Log, true);
    Application::CallLogCallback(Str("b"), Str(""), LogType::Warning, false);
    EXPECT_EQ((std::vector<std::string>{"main a", "any a", "any b"}), logged);
}

TEST_F(CoreModule, CoroutineStepsAndMembersByName)
{
    Ref<ApiTests::Countdown> countdown = New<ApiTests::Countdown>();
    countdown->left = 3;
    std::vector<int> steps;
    for (int i = 0; i < 4; ++i)
    {
        uint8_t result = 7;
        SetupCoroutine::InvokeMoveNext(countdown, &result);
        steps.push_back(result);
    }
    EXPECT_EQ((std::vector<int>{1, 1, 1, 0}), steps);
    EXPECT_THROW(SetupCoroutine::InvokeMoveNext(countdown, nullptr), ThrownException);

    Ref<ApiTests::Behaviour> behaviour = New<ApiTests::Behaviour>();
    SetupCoroutine::InvokeMember(behaviour, Str("Wake"), nullptr);
    SetupCoroutine::InvokeMember(behaviour, Str("Count"), Box<int32_t>(10));
    SetupCoroutine::InvokeMember(behaviour, Str("Hidden"), nullptr);
    EXPECT_EQ(111, behaviour->calls);
    EXPECT_THROW(SetupCoroutine::InvokeMember(behaviour, Str("Shared"), nullptr), ThrownException) << "instance methods only";
    EXPECT_THROW(SetupCoroutine::InvokeMember(behaviour, Str("Count"), Str("ten")), ThrownException);
}

TEST_F(CoreModule, UnhandledExceptionsAreLoggedOutermostFirstThenReported)
{
    Ref<System::Exception> innermost = New<System::Exception>(Str("third"));
    Ref<System::Exception> middle = New<System::Exception>(Str("second"), innermost);
    Ref<System::Exception> outer = New<System::InvalidOperationException>(Str("first"), middle);
    static std::once_flag once; // each registration subscribes once more
    std::call_once(once, [] { UnhandledExceptionHandler::RegisterUECatcher(); });
    ReportUnhandledManagedException(outer.Get());

    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), ApiTests::EngineSide::loggedExceptions);
    EXPECT_EQ((std::vector<std::string>{"InvalidOperationException|first|null"}), ApiTests::EngineSide::reports);

    ApiTests::EngineSide::Reset();
    UnhandledExceptionHandler::HandleUnhandledException(Str("not an exception"));
    EXPECT_TRUE(ApiTests::EngineSide::loggedExceptions.empty());
    EXPECT_EQ((std::vector<std::string>{"null|null|null"}), ApiTests::EngineSide::reports);
}

TEST_F(CoreModule, SceneEventsAndYieldInstructions)
{
    std::vector<int32_t> seen;
    using Loaded = SceneManagement::SceneManager::SceneLoadedHandler;
    StaticsOf<SceneManagement::SceneManager>().sceneLoaded = Loaded::FromLambda([&seen](SceneManagement::Scene scene, SceneManagement::LoadSceneMode mode) {
        seen.push_back(scene.m_Handle);
        seen.push_back(static_cast<int32_t>(mode));
    });
    SceneManagement::SceneManager::Internal_SceneLoaded({5}, SceneManagement::LoadSceneMode::Additive);
    SceneManagement::SceneManager::Internal_SceneUnloaded({5});
    EXPECT_EQ((std::vector<int32_t>{5, 1}), seen);

    ManagedField* seconds = FindManagedField(WaitForSeconds::ClassOf(), "m_Seconds");
    ASSERT_NE(nullptr, seconds);
    EXPECT_EQ(16, ManagedFieldOffset(seconds)) << "the scheduler reads it there";
    EXPECT_EQ(16, ManagedFieldOffset(FindManagedField(Object::ClassOf(), "m_CachedPtr")));
    EXPECT_EQ(1.5f, New<WaitForSeconds>(1.5f)->m_Seconds);
}
} // namespace
