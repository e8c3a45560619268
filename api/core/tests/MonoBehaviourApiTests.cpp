// The managed MonoBehaviour, ScriptableObject and Coroutine hand their calls to the engine's
// internal calls after their own argument checks.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/MonoBehaviour.h"
#include "api/core/SetupCoroutine.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;

namespace
{
System::Object* s_Self = nullptr;
System::Object* s_Enumerator = nullptr;
void* s_Released = nullptr;
int s_ReleaseCalls = 0;
bool s_IsScriptComponent = true;
System::Object* s_StartAnswer = nullptr;
std::vector<std::string> s_Engine;

System::Object* RecordStartFromEnumerator(System::Object* self, System::Object* enumerator)
{
    s_Self = self;
    s_Enumerator = enumerator;
    s_Engine.push_back("start enumerator");
    return s_StartAnswer;
}

System::Object* RecordStartByName(System::Object*, ManagedStringRef name, System::Object*)
{
    s_Engine.push_back("start " + std::string(name.ToCoreString().c_str()));
    return s_StartAnswer;
}

bool AnswerIsScriptComponent(System::Object*)
{
    s_Engine.push_back("receiver?");
    return s_IsScriptComponent;
}

void RecordInvokeDelayed(System::Object*, ManagedStringRef name, float time, float rate)
{
    s_Engine.push_back("invoke " + std::string(name.ToCoreString().c_str()) + " " + std::to_string(time) + " " + std::to_string(rate));
}

void ReleaseCoroutine(void* coroutine)
{
    s_Released = coroutine;
    ++s_ReleaseCalls;
}

class MonoBehaviourApi : public testing::Test
{
protected:
    void SetUp() override
    {
        EnterInternalCall<icall::MonoBehaviour_StartCoroutineManaged2::Function>(icall::MonoBehaviour_StartCoroutineManaged2::kName, &RecordStartFromEnumerator);
        EnterInternalCall<icall::MonoBehaviour_StartCoroutineManaged::Function>(icall::MonoBehaviour_StartCoroutineManaged::kName, &RecordStartByName);
        EnterInternalCall<icall::MonoBehaviour_IsObjectMonoBehaviour::Function>(icall::MonoBehaviour_IsObjectMonoBehaviour::kName, &AnswerIsScriptComponent);
        EnterInternalCall<icall::MonoBehaviour_InvokeDelayed::Function>(icall::MonoBehaviour_InvokeDelayed::kName, &RecordInvokeDelayed);
        EnterInternalCall<icall::Coroutine_ReleaseCoroutine::Function>(icall::Coroutine_ReleaseCoroutine::kName, &ReleaseCoroutine);
        ApiTests::EngineSide::Install();
        ApiTests::EngineSide::Reset();
        s_ReleaseCalls = 0;
        s_IsScriptComponent = true;
        s_StartAnswer = New<Coroutine>().Get();
        s_Engine.clear();
    }

    Ref<MonoBehaviour> behaviour = New<MonoBehaviour>();
    Ref<System::Collections::IEnumerator> Countdown() { return Ref<System::Collections::IEnumerator>(New<ApiTests::Countdown>().Get()); }
};

TEST_F(MonoBehaviourApi, StartCoroutinePassesTheBehaviourAndTheEnumeratorObject)
{
    Ref<ApiTests::Countdown> countdown = New<ApiTests::Countdown>();
    Ref<Coroutine> started = behaviour->StartCoroutine(Ref<System::Collections::IEnumerator>(countdown.Get()));
    EXPECT_TRUE(started.Get() != nullptr);
    EXPECT_EQ(ManagedObjectStart(behaviour.Get()), s_Self);
    EXPECT_EQ(ManagedObjectStart(countdown.Get()), s_Enumerator) << "the object's start, not its interface part";
}

TEST_F(MonoBehaviourApi, TheOlderEnumeratorEntryPointStartsTheSameWay)
{
    ManagedMethod* start = FindManagedMethodByName(MonoBehaviour::ClassOf(), "StartCoroutine_Auto", 1);
    ASSERT_NE(nullptr, start);
    auto call = [&](System::Object* routine) {
        void* arguments[1] = {routine};
        System::Object* exception = nullptr;
        System::Object* result = InvokeManagedMethod(start, behaviour.Get(), arguments, 1, &exception, false);
        return std::pair{result, exception};
    };
    auto [none, refused] = call(nullptr);
    ASSERT_NE(nullptr, refused);
    EXPECT_EQ(System::NullReferenceException::ClassOf(), refused->GetManagedClass());
    EXPECT_TRUE(s_Engine.empty()) << "refused before the receiver test";

    Ref<ApiTests::Countdown> countdown = New<ApiTests::Countdown>();
    auto [started, thrown] = call(countdown.Get());
    EXPECT_EQ(nullptr, thrown);
    EXPECT_EQ(s_StartAnswer, started);
    EXPECT_EQ(ManagedObjectStart(countdown.Get()), s_Enumerator);
    EXPECT_EQ((std::vector<std::string>{"receiver?", "start enumerator"}), s_Engine);
}

TEST_F(MonoBehaviourApi, RepeatRatesAboveTheSmallestStepOrExactlyZeroAreAccepted)
{
    struct Case
    {
        float rate;
        bool accepted;
    };
    for (Case c : {Case{0.0f, true}, Case{0.0000101f, true}, Case{1.0f, true}, Case{0.00001f, false}, Case{0.000005f, false}, Case{-1.0f, false}})
    {
        s_Engine.clear();
        if (c.accepted)
        {
            behaviour->InvokeRepeating(Str("Tick"), 2.0f, c.rate);
            EXPECT_EQ(1u, s_Engine.size()) << c.rate;
        }
        else
        {
            EXPECT_TRUE(ApiTests::RaisesExactly<RederException>([&] { behaviour->InvokeRepeating(Str("Tick"), 2.0f, c.rate); })) << c.rate;
            EXPECT_TRUE(s_Engine.empty()) << "refused before the engine: " << c.rate;
        }
    }
    s_Engine.clear();
    behaviour->Invoke(Str("Tick"), 1.5f);
    EXPECT_EQ((std::vector<std::string>{"invoke Tick 1.500000 0.000000"}), s_Engine) << "a single call";
}

TEST_F(MonoBehaviourApi, CoroutineArgumentsAreCheckedBeforeTheReceiver)
{
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([&] { behaviour->StartCoroutine(Str("")); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([&] { behaviour->StartCoroutine(Ref<System::String>(nullptr)); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([&] { behaviour->StartCoroutine(Ref<System::Collections::IEnumerator>(nullptr)); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([&] { behaviour->StopCoroutine(Ref<System::Collections::IEnumerator>(nullptr)); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([&] { behaviour->StopCoroutine(Ref<Coroutine>(nullptr)); }));
    EXPECT_TRUE(s_Engine.empty()) << "neither the receiver test nor the engine was asked";

    s_IsScriptComponent = false;
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentException>([&] { behaviour->StartCoroutine(Str("Walk")); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentException>([&] { behaviour->StartCoroutine(Countdown()); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentException>([&] { behaviour->StopCoroutine(Countdown()); }));
    EXPECT_EQ((std::vector<std::string>{"receiver?", "receiver?", "receiver?"}), s_Engine);
}

TEST_F(MonoBehaviourApi, ACoroutineTheEngineDidNotStartIsNullWithoutAnException)
{
    s_StartAnswer = nullptr; // an inactive game object: the engine logs and starts nothing
    Ref<Coroutine> byName;
    EXPECT_NO_THROW(byName = behaviour->StartCoroutine(Str("Walk")));
    EXPECT_EQ(nullptr, byName.Get());
    EXPECT_EQ(nullptr, behaviour->StartCoroutine(Countdown()).Get());
    EXPECT_EQ((std::vector<std::string>{"receiver?", "start Walk", "receiver?", "start enumerator"}), s_Engine);
}

TEST_F(MonoBehaviourApi, AFinalisedCoroutineHandsItsRecordBackEvenWhenZero)
{
    Ref<Coroutine> coroutine = New<Coroutine>();
    int record = 0;
    s_Released = &record;
    coroutine->Finalize();
    EXPECT_EQ(1, s_ReleaseCalls) << "the engine decides what a zero handle means";
    EXPECT_EQ(nullptr, s_Released);
    coroutine->m_Ptr = &record;
    coroutine->Finalize();
    EXPECT_EQ(2, s_ReleaseCalls);
    EXPECT_EQ(&record, s_Released);
    coroutine->m_Ptr = nullptr;
}

TEST_F(MonoBehaviourApi, ConstructingAScriptableObjectAsksTheEngineForItsNativeObject)
{
    Ref<ScriptableObject> asset = New<ScriptableObject>();
    EXPECT_EQ((std::vector<System::Object*>{asset.Get()}), ApiTests::EngineSide::createdScriptableObjects);
}

TEST_F(MonoBehaviourApi, AMemberCalledByNameTakesAnArgumentOfADerivedClass)
{
    Ref<ApiTests::Behaviour> target = New<ApiTests::Behaviour>();
    SetupCoroutine::InvokeMember(target, Str("Greet"), New<ApiTests::SingleWalker>());
    EXPECT_EQ(1000, target->calls);
    EXPECT_THROW(SetupCoroutine::InvokeMember(target, Str("Greet"), New<ApiTests::Behaviour>()), ThrownException) << "no parameter takes it";
}

TEST_F(MonoBehaviourApi, AnExceptionOfAMemberCalledByNameArrivesWrappedAsReflectionWrapsIt)
{
    try
    {
        SetupCoroutine::InvokeMember(New<ApiTests::Listener>(), Str("Fail"), nullptr);
        ADD_FAILURE() << "the member's exception was swallowed";
    }
    catch (const ThrownException& thrown)
    {
        Ref<System::Exception> outer = thrown.GetException();
        EXPECT_EQ(System::Reflection::TargetInvocationException::ClassOf(), outer->GetManagedClass());
        ASSERT_NE(nullptr, outer->get_InnerException().Get());
        EXPECT_EQ(System::InvalidOperationException::ClassOf(), outer->get_InnerException()->GetManagedClass());
        EXPECT_EQ("listener failed", outer->get_InnerException()->get_Message()->ToUtf8());
    }
    EXPECT_TRUE(ApiTests::RaisesExactly<System::MissingMethodException>([] { SetupCoroutine::InvokeMember(New<ApiTests::Behaviour>(), Str("Absent"), nullptr); }))
        << "a missing member is not wrapped";
}

TEST_F(MonoBehaviourApi, ACoroutineStepRefusesANullResultAddressAsAnArgumentError)
{
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentException>([&] { SetupCoroutine::InvokeMoveNext(Countdown(), nullptr); }));
}
} // namespace
