// A small game script written the way the game's classes are: fields, a constructor, a coroutine,
// a delegate and an exception thrown and caught. In the game it would derive from
// RederEngine.MonoBehaviour; here System.Object will do.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedReachability.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using System::Collections::IEnumerator;

namespace Game
{
// public delegate void LightChanged(bool lit);
class LightChanged final : public DelegateOf<LightChanged, void(bool)>
{
    REDER_CLASS(LightChanged, System::MulticastDelegate);
};

class Lantern : public System::Object
{
    REDER_CLASS(Lantern, System::Object);

    int32_t fuel;
    bool lit;
    Ref<System::String> label;
    Ref<LightChanged> onLightChanged;

    void ctor()
    {
        fuel = 3;
        label = Str("Lantern");
    }

    void SetLit(bool value)
    {
        lit = value;
        if (onLightChanged)
            onLightChanged->Invoke(value);
    }

    // Toggles the light once per frame, `times` times.
    Ref<IEnumerator> Flicker(int32_t times)
    {
        for (int32_t i = 0; i < times; ++i)
        {
            SetLit(!lit);
            co_yield Box(i);
        }
    }

    void Burn()
    {
        if (fuel <= 0)
            ThrowNew<System::InvalidOperationException>(Str("out of fuel"));
        --fuel;
    }

    // Burns until the fuel runs out; answers the steps it burnt.
    int32_t BurnAll()
    {
        int32_t steps = 0;
        try
        {
            for (;;)
            {
                Burn();
                ++steps;
            }
        }
        catch (const ThrownException& thrown)
        {
            if (!thrown.As<System::InvalidOperationException>())
                throw;
            label = System::String::Concat(label, Str(" (empty)"));
        }
        return steps;
    }
};

REDER_CLASS_BEGIN(LightChanged, "", "LightChanged")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Lantern, "", "Lantern")
    REDER_FIELD(fuel);
    REDER_FIELD(lit);
    REDER_FIELD(label);
    REDER_FIELD(onLightChanged);
    REDER_METHOD(SetLit);
    REDER_METHOD(Flicker);
    REDER_METHOD(Burn);
    REDER_METHOD(BurnAll);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterGameAssembly)
    REDER_ASSEMBLY_CLASS(LightChanged);
    REDER_ASSEMBLY_CLASS(Lantern);
REDER_ASSEMBLY_END()
} // namespace Game

using namespace Game;

class GameScriptStyle : public testing::Test
{
protected:
    void SetUp() override
    {
        RuntimeTests::EnsureTestAssembly();
        LoadManagedAssembly({"Assembly-CSharp.dll", RegisterGameAssembly});
    }
};

TEST_F(GameScriptStyle, ACoroutineRunsStepByStepAndTellsTheDelegate)
{
    Ref<Lantern> lantern = New<Lantern>();
    int32_t changes = 0;
    lantern->onLightChanged = LightChanged::FromLambda([&changes](bool) { ++changes; });

    Ref<IEnumerator> flicker = lantern->Flicker(2);
    EXPECT_EQ(0, changes) << "nothing runs before the first MoveNext";
    ASSERT_TRUE(flicker->MoveNext());
    EXPECT_TRUE(lantern->lit);
    EXPECT_EQ(0, Unbox<int32_t>(flicker->get_Current()));
    ASSERT_TRUE(flicker->MoveNext());
    EXPECT_FALSE(lantern->lit);
    EXPECT_FALSE(flicker->MoveNext());
    EXPECT_FALSE(flicker->MoveNext()) << "a finished coroutine stays finished";
    EXPECT_EQ(2, changes);
}

TEST_F(GameScriptStyle, AThrownExceptionIsCaughtByManagedCode)
{
    Ref<Lantern> lantern = New<Lantern>();
    EXPECT_EQ(3, lantern->BurnAll());
    EXPECT_EQ("Lantern (empty)", lantern->label->ToUtf8());
    EXPECT_THROW(lantern->Burn(), ThrownException);
}

TEST_F(GameScriptStyle, TheRuntimeCallsScriptsByTheirRegisteredMethods)
{
    ManagedClass* lanternClass = FindManagedClassInImage(ManagedAssemblyImage(FindManagedAssembly("Assembly-CSharp")), "", "Lantern");
    ASSERT_NE(nullptr, lanternClass);
    System::Object* exception = nullptr;
    System::Object* lantern = NewManagedObjectConstructed(lanternClass, &exception);
    EXPECT_EQ(3, static_cast<Lantern*>(lantern)->fuel);

    std::vector<ManagedMethod*> methods;
    ManagedClassMethods(lanternClass, methods);
    ManagedMethod* flicker = nullptr;
    for (ManagedMethod* method : methods)
        if (strcmp(ManagedMethodName(method), "Flicker") == 0)
            flicker = method;
    ASSERT_NE(nullptr, flicker);
    EXPECT_EQ(IEnumerator::ClassOf(), ManagedClassFromType(ManagedMethodReturnType(flicker)));

    int32_t times = 1;
    void* arguments[] = {&times};
    System::Object* enumerator = InvokeManagedMethod(flicker, lantern, arguments, 1, &exception, false);
    ASSERT_NE(nullptr, enumerator);
    EXPECT_TRUE(ManagedClassIsSubclassOf(ManagedObjectClass(enumerator), IEnumerator::ClassOf()));

    std::vector<ManagedMethod*> enumeratorMethods;
    ManagedClassMethods(IEnumerator::ClassOf(), enumeratorMethods);
    ManagedMethod* moveNext = enumeratorMethods[0];
    EXPECT_TRUE(Unbox<bool>(InvokeManagedMethod(moveNext, enumerator, nullptr, 0, &exception, false)));
    EXPECT_FALSE(Unbox<bool>(InvokeManagedMethod(moveNext, enumerator, nullptr, 0, &exception, false)));
}

namespace
{
int s_FrameLocalsDestroyed = 0;
struct FrameLocal
{
    ~FrameLocal() { ++s_FrameLocalsDestroyed; }
};

Ref<IEnumerator> ThrowsOnSecondStep(Ref<RuntimeTests::Node> node)
{
    FrameLocal local;
    co_yield node;
    ThrowNew<System::FormatException>(Str("bad step"));
}
} // namespace

TEST_F(GameScriptStyle, CoroutineFailuresComeOutOfMoveNextAndDisposeEndsTheFrame)
{
    s_FrameLocalsDestroyed = 0;
    Ref<IEnumerator> failing = ThrowsOnSecondStep(New<RuntimeTests::Node>(1));
    ASSERT_TRUE(failing->MoveNext());
    EXPECT_EQ(1, Cast<RuntimeTests::Node>(failing->get_Current())->value);
    EXPECT_THROW(failing->MoveNext(), ThrownException);
    EXPECT_EQ(1, s_FrameLocalsDestroyed);
    EXPECT_FALSE(failing->MoveNext());

    Ref<IEnumerator> abandoned = ThrowsOnSecondStep(nullptr);
    abandoned->MoveNext();
    Cast<System::IDisposable>(abandoned)->Dispose();
    EXPECT_EQ(2, s_FrameLocalsDestroyed);
    EXPECT_FALSE(abandoned->MoveNext());
    EXPECT_THROW(abandoned->Reset(), ThrownException);
}

TEST_F(GameScriptStyle, DelegatesCombineRemoveAndKnowTheirMethod)
{
    Ref<Lantern> lantern = New<Lantern>();
    std::string calls;
    Ref<LightChanged> a = LightChanged::FromLambda([&calls](bool) { calls += "a"; });
    Ref<LightChanged> b = LightChanged::FromLambda([&calls](bool) { calls += "b"; });
    Ref<LightChanged> setLit = LightChanged::Bind(lantern, &Lantern::SetLit);

    Ref<LightChanged> all = System::CombineDelegates(System::CombineDelegates(System::CombineDelegates(a, b), setLit), a);
    all->Invoke(true);
    EXPECT_EQ("aba", calls);
    EXPECT_TRUE(lantern->lit);
    EXPECT_EQ(4, all->GetInvocationList()->get_Length());

    calls.clear();
    Ref<LightChanged> fewer = Cast<LightChanged>(System::Delegate::Remove(all, a));
    fewer->Invoke(false);
    EXPECT_EQ("ab", calls) << "the last occurrence goes";
    EXPECT_EQ(all, Ref<LightChanged>(Cast<LightChanged>(System::Delegate::Remove(all, LightChanged::FromLambda([](bool) {}))))) << "nothing to remove";
    EXPECT_FALSE(System::Delegate::Remove(a, a));
    EXPECT_TRUE(System::Delegate::Combine(nullptr, b) == b);
    EXPECT_THROW(System::Delegate::Combine(a, System::Action::FromLambda([] {})), ThrownException);

    ManagedMethod* method = setLit->GetMethod();
    ASSERT_NE(nullptr, method);
    EXPECT_STREQ("SetLit", ManagedMethodName(method));
    EXPECT_EQ(lantern, Ref<Lantern>(Cast<Lantern>(setLit->get_Target())));
}

TEST_F(GameScriptStyle, ReachabilityFollowsClosuresAndCoroutineFrames)
{
    Ref<RuntimeTests::Node> captured = New<RuntimeTests::Node>(1);
    Ref<RuntimeTests::Node> inFrame = New<RuntimeTests::Node>(2);
    Ref<System::Action> action = System::Action::FromLambda([captured] { captured->value++; });
    Ref<IEnumerator> coroutine = ThrowsOnSecondStep(inFrame);

    struct Found
    {
        bool captured = false, inFrame = false;
        System::Object* capturedNode;
        System::Object* frameNode;
    } found{false, false, captured.Get(), inFrame.Get()};
    ManagedReachability* calculation = BeginManagedReachability(RuntimeTests::Node::ClassOf(), 0,
        [](System::Object** objects, int32_t count, void* user) {
            Found& f = *static_cast<Found*>(user);
            for (int32_t i = 0; i < count; ++i)
            {
                f.captured |= objects[i] == f.capturedNode;
                f.inFrame |= objects[i] == f.frameNode;
            }
        },
        &found, nullptr, nullptr);
    ManagedReachabilityFromRoot(action.Get(), calculation);
    ManagedReachabilityFromRoot(ManagedObjectStart(coroutine.Get()), calculation);
    EndManagedReachability(calculation);
    EXPECT_TRUE(found.captured);
    EXPECT_TRUE(found.inFrame);
}
