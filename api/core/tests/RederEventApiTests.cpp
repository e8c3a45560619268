// Serialisable events: persistent calls as a scene stores them, runtime listeners as scripts add
// them, and the order and skipping rules of Invoke.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/RederEvent.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "fuzz/FuzzRegression.h"

using namespace RederEngine;
using namespace RederEngine::Events;

namespace
{
int g_EventNative = 0; // what a live engine object's m_CachedPtr points at

template<class T>
Ref<T> AliveEventTarget()
{
    Ref<T> made = New<T>();
    made->m_CachedPtr = &g_EventNative;
    return made;
}

class RederEventApi : public testing::Test
{
protected:
    void SetUp() override { heard().clear(); }

    static std::vector<std::string>& heard() { return ApiTests::Listener::heard(); }

    // A stored persistent call, as deserialisation leaves it.
    Ref<PersistentCall> Store(Ref<RederEventBase> event, Ref<RederEngine::Object> target, const char* method, PersistentListenerMode mode)
    {
        Ref<PersistentCall> call = New<PersistentCall>();
        call->m_Target = target;
        call->m_MethodName = Str(method);
        call->m_Mode = mode;
        event->m_PersistentCalls->m_Calls->Add(call);
        event->OnAfterDeserialize();
        return call;
    }

    Ref<ApiTests::Listener> listener = AliveEventTarget<ApiTests::Listener>();
    Ref<RederEvent> event = New<RederEvent>();
};

TEST_F(RederEventApi, PersistentCallsRunBeforeRuntimeCallsWithTheirStoredArguments)
{
    event->AddCallback(RederAction::FromLambda([] { heard().push_back("runtime"); }));
    Store(event, listener, "Ping", PersistentListenerMode::Void);
    Store(event, listener, "TakeInt", PersistentListenerMode::Int)->m_Arguments->m_IntArgument = 7;
    Store(event, listener, "TakeString", PersistentListenerMode::String)->m_Arguments->m_StringArgument = Str("hi");
    Store(event, listener, "Quiet", PersistentListenerMode::EventDefined);
    event->Invoke();
    EXPECT_EQ((std::vector<std::string>{"ping", "int 7", "string hi", "quiet", "runtime"}), heard()) << "non-public methods are found";
}

TEST_F(RederEventApi, InvalidPersistentCallsAreNotBuilt)
{
    Ref<ApiTests::Listener> destroyed = New<ApiTests::Listener>();
    Store(event, destroyed, "Ping", PersistentListenerMode::Void);
    Store(event, listener, "", PersistentListenerMode::Void);
    Store(event, listener, "Missing", PersistentListenerMode::Void);
    Store(event, listener, "Shared", PersistentListenerMode::Void);
    Store(event, listener, "TakeInt", PersistentListenerMode::Float);
    Store(event, listener, "Ping", PersistentListenerMode::Void)->m_CallState = RederEventCallState::Off;
    Store(event, listener, "Ping", static_cast<PersistentListenerMode>(9));
    event->Invoke();
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(0, event->PrepareInvoke()->get_Count()) << "none of them was built";
    EXPECT_EQ(7, event->GetPersistentEventCount()) << "they stay stored";
}

TEST_F(RederEventApi, ARuntimeCallOnADestroyedObjectStaysButIsSkipped)
{
    event->AddCallback(RederAction::Bind(Ref<ApiTests::Listener>(listener), &ApiTests::Listener::Ping));
    listener->m_CachedPtr = nullptr;
    event->Invoke();
    EXPECT_TRUE(heard().empty());
    listener->m_CachedPtr = &g_EventNative;
    event->Invoke();
    EXPECT_EQ((std::vector<std::string>{"ping"}), heard());
}

TEST_F(RederEventApi, AListenerAddedTwiceRunsTwiceAndIsRemovedTwice)
{
    Ref<RederAction> ping = RederAction::Bind(Ref<ApiTests::Listener>(listener), &ApiTests::Listener::Ping);
    Ref<RederAction> lambda = RederAction::FromLambda([] { heard().push_back("lambda"); });
    event->AddCallback(ping);
    event->AddCallback(lambda);
    event->AddCallback(ping);
    event->Invoke();
    EXPECT_EQ((std::vector<std::string>{"ping", "lambda", "ping"}), heard());

    heard().clear();
    event->RemoveCallback(ping);
    event->Invoke();
    EXPECT_EQ((std::vector<std::string>{"lambda"}), heard());
    event->RemoveCallback(lambda);
    EXPECT_EQ(0, event->PrepareInvoke()->get_Count());
}

TEST_F(RederEventApi, RemovingAllListenersKeepsThePersistentCalls)
{
    Store(event, listener, "Ping", PersistentListenerMode::Void);
    event->AddCallback(RederAction::FromLambda([] { heard().push_back("runtime"); }));
    event->RemoveAllListeners();
    event->Invoke();
    EXPECT_EQ((std::vector<std::string>{"ping"}), heard());
}

TEST_F(RederEventApi, ObjectArgumentsFollowTheStoredTypeName)
{
    struct Case
    {
        const char* method;
        const char* typeName;
        bool walkerArgument;
        const char* heard;
    };
    // A live argument of the wrong type is passed as null; a name that names no engine class
    // falls back to RederEngine.Object.
    for (Case c : {Case{"TakeSingleWalker", "ApiTests.SingleWalker, ApiTests", true, "walker"},
                   Case{"TakeSingleWalker", "ApiTests.SingleWalker, ApiTests, Version=1.0.0.0", false, "walker null"},
                   Case{"TakeObject", "Nowhere.Thing, Nowhere", false, "object"},
                   Case{"TakeObject", "System.String, mscorlib", false, "object"},
                   Case{"TakeObject", "ApiTests.Behaviour, ApiTests", false, "object"},
                   Case{"TakeObject", "", false, "object"}})
    {
        heard().clear();
        Ref<RederEvent> stored = New<RederEvent>();
        Ref<PersistentCall> call = Store(stored, listener, c.method, PersistentListenerMode::Object);
        call->m_Arguments->m_ObjectArgumentAssemblyTypeName = Str(c.typeName);
        call->m_Arguments->m_ObjectArgument =
            c.walkerArgument ? Ref<RederEngine::Object>(AliveEventTarget<ApiTests::SingleWalker>().Get()) : Ref<RederEngine::Object>(AliveEventTarget<ApiTests::Walker>().Get());
        stored->Invoke();
        EXPECT_EQ((std::vector<std::string>{c.heard}), heard()) << c.typeName;
    }
}

TEST_F(RederEventApi, StoredEntriesAnswerTheirTargetAndMethodName)
{
    Store(event, listener, "Ping", PersistentListenerMode::Void);
    event->m_PersistentCalls->m_Calls->Add(nullptr);
    EXPECT_EQ("Ping", event->GetPersistentMethodName(0)->ToUtf8());
    EXPECT_EQ(listener.Get(), event->GetPersistentTarget(0).Get());
    EXPECT_EQ("", event->GetPersistentMethodName(1)->ToUtf8());
    EXPECT_EQ(nullptr, event->GetPersistentTarget(1).Get());
}

TEST_F(RederEventApi, ChangesDuringAnInvocationCountFromTheNextOne)
{
    event->AddCallback(RederAction::FromLambda([this] {
        heard().push_back("first");
        event->AddCallback(RederAction::FromLambda([] { heard().push_back("added"); }));
    }));
    event->Invoke();
    EXPECT_EQ((std::vector<std::string>{"first"}), heard());
    heard().clear();
    event->RemoveAllListeners();
    event->AddCallback(RederAction::Bind(Ref<ApiTests::Listener>(listener), &ApiTests::Listener::Fail));
    event->AddCallback(RederAction::FromLambda([] { heard().push_back("after"); }));
    EXPECT_THROW(event->Invoke(), ThrownException);
    EXPECT_EQ((std::vector<std::string>{"fail"}), heard()) << "the exception ends the invocation";
}

TEST_F(RederEventApi, TheOneArgumentEventPassesItsArgumentOn)
{
    Ref<RederEvent1<int32_t>> scored = New<RederEvent1<int32_t>>();
    Store(scored, listener, "TakeInt", PersistentListenerMode::EventDefined);
    Store(scored, listener, "TakeInt", PersistentListenerMode::Int)->m_Arguments->m_IntArgument = 1;
    Ref<RederAction1<int32_t>> runtime = RederAction1<int32_t>::FromLambda([](int32_t value) { heard().push_back("runtime " + std::to_string(value)); });
    scored->AddCallback(runtime);
    scored->Invoke(42);
    EXPECT_EQ((std::vector<std::string>{"int 42", "int 1", "runtime 42"}), heard());
    scored->RemoveCallback(runtime);
    EXPECT_EQ(2, scored->PrepareInvoke()->get_Count());
}

TEST_F(RederEventApi, StoredTypeNamesAreTidied)
{
    struct Case
    {
        const char* stored;
        const char* tidied;
    };
    for (Case c : {Case{"Game.Door, Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", "Game.Door, Game"},
                   Case{"RederEngine.Light, RederEngine.CoreModule, Version=0.0.0.0", "RederEngine.Light, RederEngine"},
                   Case{"Game.Door, Game", "Game.Door, Game"}})
    {
        Ref<ArgumentCache> cache = New<ArgumentCache>();
        cache->m_ObjectArgumentAssemblyTypeName = Str(c.stored);
        cache->OnBeforeSerialize();
        EXPECT_EQ(c.tidied, cache->get_rederObjectArgumentAssemblyTypeName()->ToUtf8());
    }
}

// The input names the argument type, a zero byte, then the method: here the inherited
// RederEngine.Object get_name, whose internal call this process never registered. Its exception
// leaves Invoke as a managed exception for the caller to report, after the first listener.
TEST_F(RederEventApi, AListenerReachingAnUnregisteredInternalCallRaisesAManagedException)
{
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_event_calls-1");
    ASSERT_FALSE(input.empty());
    const auto zero = std::find(input.begin(), input.end(), uint8_t(0));
    ASSERT_NE(input.end(), zero);
    const std::string typeName(input.begin(), zero);
    const std::string methodName(zero + 1, input.end());
    for (PersistentListenerMode mode : {PersistentListenerMode::EventDefined, PersistentListenerMode::Void, PersistentListenerMode::Object})
    {
        Ref<PersistentCall> call = Store(event, listener, methodName.c_str(), mode);
        call->m_Arguments->m_ObjectArgumentAssemblyTypeName = NewManagedStringWithLength(typeName.data(), int32_t(typeName.size()));
        call->m_Arguments->m_ObjectArgument = Ref<RederEngine::Object>(listener.Get());
        call->m_Arguments->OnAfterDeserialize();
    }
    event->OnAfterDeserialize();
    try
    {
        event->Invoke();
        ADD_FAILURE() << "no exception";
    }
    catch (const ThrownException& thrown)
    {
        ASSERT_NE(nullptr, thrown.GetException());
        EXPECT_EQ("RederEngine.Object::GetName(RederEngine.Object)", thrown.GetException()->get_Message()->ToUtf8());
    }
}

TEST_F(RederEventApi, AReflectedCallNeedsATargetAndAMethod)
{
    EXPECT_THROW(New<InvokableCall>(Ref<System::Object>(nullptr), nullptr), ThrownException);
    EXPECT_THROW(New<InvokableCall>(Ref<System::Object>(listener.Get()), nullptr), ThrownException);
}
} // namespace
