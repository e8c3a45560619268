// Delegates made at run time from a delegate type and a method, as the engine's internal helpers
// make them.
#include <gtest/gtest.h>
#include "api/core/DelegateHelpers.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"

using RederEngineInternal::DelegateHelpers;

namespace
{
Ref<System::Type> TypeOfClass(ManagedClass* klass)
{
    return static_cast<System::Type*>(ManagedClassTypeObject(klass));
}

ManagedMethod* ScorerMethod(const char* name)
{
    return FindManagedMethodInClass(ApiTests::Scorer::ClassOf(), name, 1, 0);
}
} // namespace

TEST(DelegateHelpers, ABoundDelegateCallsTheMethodOnItsTarget)
{
    Ref<ApiTests::Scorer> scorer = New<ApiTests::Scorer>();
    Ref<System::Delegate> made = DelegateHelpers::MakeBoundDelegate(ScorerMethod("Add"), TypeOfClass(ApiTests::ScoreHandler::ClassOf()), scorer);
    ASSERT_EQ(ApiTests::ScoreHandler::ClassOf(), made->GetManagedClass());
    auto* handler = static_cast<ApiTests::ScoreHandler*>(made.Get());
    EXPECT_EQ(3, handler->Invoke(3));
    EXPECT_EQ(7, handler->Invoke(4));
    EXPECT_EQ(7, scorer->total);
    EXPECT_EQ(scorer.Get(), made->get_Target().Get());
    EXPECT_EQ(ScorerMethod("Add"), DelegateHelpers::MethodOf(made));
}

TEST(DelegateHelpers, AStaticMethodNeedsNoTargetAndReferencesPassBothWays)
{
    Ref<System::Delegate> twice = DelegateHelpers::MakeDelegate(TypeOfClass(ApiTests::ScoreHandler::ClassOf()), ScorerMethod("Twice"));
    EXPECT_EQ(10, static_cast<ApiTests::ScoreHandler*>(twice.Get())->Invoke(5));
    EXPECT_EQ(ScorerMethod("Twice"), DelegateHelpers::MethodOf(twice));
    Ref<System::Delegate> shout = DelegateHelpers::MakeDelegate(TypeOfClass(ApiTests::LabelHandler::ClassOf()), ScorerMethod("Shout"));
    EXPECT_EQ("go!", static_cast<ApiTests::LabelHandler*>(shout.Get())->Invoke(Str("go"))->ToUtf8());
}

TEST(DelegateHelpers, TheMethodsExceptionReachesTheCaller)
{
    Ref<System::Delegate> refuse = DelegateHelpers::MakeDelegate(TypeOfClass(ApiTests::ScoreHandler::ClassOf()), ScorerMethod("Refuse"));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::InvalidOperationException>([&] { static_cast<ApiTests::ScoreHandler*>(refuse.Get())->Invoke(1); }));
}

TEST(DelegateHelpers, MismatchesAndNullsRaise)
{
    Ref<System::Type> handler = TypeOfClass(ApiTests::ScoreHandler::ClassOf());
    Ref<ApiTests::Scorer> scorer = New<ApiTests::Scorer>();
    const auto argument = [&](auto action) { return ApiTests::RaisesExactly<System::ArgumentException>(action); };
    EXPECT_TRUE(argument([&] { DelegateHelpers::MakeDelegate(handler, ScorerMethod("Halve")); })) << "float(float) is no int(int)";
    EXPECT_TRUE(argument([&] { DelegateHelpers::MakeDelegate(handler, ScorerMethod("Add")); })) << "an instance method without target";
    EXPECT_TRUE(argument([&] { DelegateHelpers::MakeBoundDelegate(ScorerMethod("Add"), handler, New<System::Object>()); })) << "a target of another class";
    EXPECT_TRUE(argument([&] { DelegateHelpers::MakeBoundDelegate(ScorerMethod("Twice"), handler, scorer); })) << "a static method with a target";
    EXPECT_TRUE(argument([&] { DelegateHelpers::MakeDelegate(TypeOfClass(ApiTests::Scorer::ClassOf()), ScorerMethod("Twice")); })) << "no delegate type";
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentNullException>([&] { DelegateHelpers::MakeDelegate(nullptr, ScorerMethod("Twice")); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::ArgumentNullException>([&] { DelegateHelpers::MakeDelegate(handler, nullptr); }));
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([] { DelegateHelpers::MethodOf(nullptr); }));
}
