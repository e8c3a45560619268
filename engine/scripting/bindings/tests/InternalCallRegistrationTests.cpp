#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/vevov/InternalCallObservers.h"
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace icall
{
REDER_INTERNAL_CALL_ABI(Animation_Play, "RederEngine.Animation::Play", "(System.String,RederEngine.PlayMode)",
                        int32_t(System::Object* self, ManagedStringRef animation, int32_t mode));
REDER_INTERNAL_CALL_ABI(Animation_Stop, "RederEngine.Animation::Stop", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Animation_get_isPlaying, "RederEngine.Animation::get_isPlaying", "()", bool(System::Object* self));
// The wrapper of a second class whose name differs from Animation's only in case.
REDER_INTERNAL_CALL_ABI(LowerAnimation_Play, "RederEngine.animation::Play", "(System.String,RederEngine.PlayMode)",
                        int32_t(System::Object* self, ManagedStringRef animation, int32_t mode));
} // namespace icall

namespace
{
int32_t PlayFirst(System::Object*, ManagedStringRef, int32_t) { return 1; }
int32_t PlaySecond(System::Object*, ManagedStringRef, int32_t) { return 2; }
int32_t Stop(System::Object*) { return 3; }
bool IsPlaying(System::Object*) { return true; }
void WrongType(System::Object*) {}

// What observers were told, in order.
std::vector<std::pair<std::string, const void*>> s_Observed;
void Observe(const char* name, const void* function)
{
    s_Observed.emplace_back(name, function);
}

class InternalCallRegistration : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Observed.clear();
        AddInternalCallObserver(Observe);
    }
    void TearDown() override { RemoveInternalCallObserver(Observe); }
};

template<class Call>
const void* TagOf()
{
    return InternalCallTypeOf<typename Call::Function*>();
}

TEST_F(InternalCallRegistration, WrappersResolveTheirSignatureToTheRegisteredNameOnce)
{
    RegisterInternalCall<icall::Animation_Play>(&PlayFirst);
    auto play = [] { return InternalCall<icall::Animation_Play>()(nullptr, {nullptr}, 0); };
    EXPECT_EQ(1, play());

    RegisterInternalCall<icall::Animation_Play>(&PlaySecond);
    EXPECT_EQ(reinterpret_cast<void*>(&PlaySecond), LookupInternalCall(icall::Animation_Play::kSignature, TagOf<icall::Animation_Play>()))
        << "the second registration replaces the first";
    EXPECT_EQ(1, play()) << "a resolved wrapper does not look its call up again";

    const std::vector<std::pair<std::string, const void*>> observed = {
        {"RederEngine.Animation::Play", reinterpret_cast<const void*>(&PlayFirst)},
        {"RederEngine.Animation::Play", reinterpret_cast<const void*>(&PlaySecond)},
    };
    EXPECT_EQ(observed, s_Observed) << "observers see both registrations";
}

TEST_F(InternalCallRegistration, AMissingCallRaisesItsSignatureOnEveryCallUntilRegistered)
{
    RegisterInternalCall<icall::Animation_Play>(&PlayFirst);
    auto play = [] { return InternalCall<icall::LowerAnimation_Play>()(nullptr, {nullptr}, 0); };
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            play();
            ADD_FAILURE() << "a name differing only in case is another name";
        }
        catch (const ThrownException& thrown)
        {
            ASSERT_TRUE(thrown.As<System::MissingMethodException>());
            EXPECT_EQ("RederEngine.animation::Play(System.String,RederEngine.PlayMode)", thrown.GetException()->get_Message()->ToUtf8());
        }
    }
    RegisterInternalCall<icall::LowerAnimation_Play>(&PlaySecond);
    EXPECT_EQ(2, play()) << "tried again on the next call";
}

TEST_F(InternalCallRegistration, LookupTriesTheFullSignatureThenTheTextBeforeTheParenthesis)
{
    using Function = int32_t(System::Object*);
    RegisterInternalCall<Function>("RederEngine.Cursor::Lock(System.Int32)", &Stop);
    RegisterInternalCall<Function>("RederEngine.Cursor::Hide", &Stop);
    const void* tag = InternalCallTypeOf<Function*>();
    struct Case
    {
        const char* signature;
        bool found;
    };
    const Case cases[] = {
        {"RederEngine.Cursor::Lock(System.Int32)", true},
        {"RederEngine.Cursor::Lock(System.Single)", false}, // a name entered with a parameter list serves only that list
        {"RederEngine.Cursor::Lock", false},
        {"RederEngine.Cursor::Hide()", true},
        {"RederEngine.Cursor::Hide(System.Boolean,System.Int32)", true},
        {"RederEngine.Cursor::hide()", false},
        {"RederEngine.Cursor::Hide ()", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, LookupInternalCall(c.signature, tag) != nullptr) << c.signature;
}

TEST_F(InternalCallRegistration, AllCallsRegisterByClassInCaseInsensitiveOrder)
{
    static const InternalCallClassEntry kClasses[] = {
        {"RederEngine.GUI", [] { RegisterInternalCall<bool(System::Object*)>("RederEngine.GUI::get_changed", &IsPlaying); }},
        {"RederEngine.Graphics", [] { RegisterInternalCall<int32_t(System::Object*)>("RederEngine.Graphics::Blit", &Stop); }},
        {"RederEngine.Animation", [] {
             RegisterInternalCall<icall::Animation_Stop>(&Stop);
             RegisterInternalCall<icall::Animation_Play>(&PlayFirst);
         }},
    };
    SetInternalCallClassList(kClasses, std::size(kClasses));
    RegisterAllInternalCalls();
    SetInternalCallClassList(nullptr, 0);

    std::vector<std::string> names;
    for (const auto& [name, function] : s_Observed)
        names.push_back(name);
    const std::vector<std::string> expected = {"RederEngine.Animation::Stop", "RederEngine.Animation::Play", "RederEngine.Graphics::Blit",
                                               "RederEngine.GUI::get_changed"};
    EXPECT_EQ(expected, names);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The managed side of the calls above: a wrapper class that declares the calls it makes.

namespace BindingsTests
{
class Animation : public System::Object
{
    REDER_CLASS(Animation, System::Object);
    int32_t Play(const Ref<System::String>& animation, int32_t mode) { return InternalCall<icall::Animation_Play>()(this, {animation.Get()}, mode); }
    int32_t Stop() { return InternalCall<icall::Animation_Stop>()(this); }
    bool get_isPlaying() { return InternalCall<icall::Animation_get_isPlaying>()(this); }
};

REDER_CLASS_BEGIN(Animation, "RederEngine", "Animation")
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(get_isPlaying);
    REDER_INTERNAL_CALL_SITE(icall::Animation_Play);
    REDER_INTERNAL_CALL_SITE(icall::Animation_Stop);
    REDER_INTERNAL_CALL_SITE(icall::Animation_get_isPlaying);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterBindingsTestsAssembly)
    REDER_ASSEMBLY_CLASS(Animation);
REDER_ASSEMBLY_END()

// The engine's binding unit of the class.
void RegisterAnimationInternalCalls()
{
    RegisterInternalCall<icall::Animation_Play>(&PlayFirst);
    RegisterInternalCall<icall::Animation_Stop>(&Stop);
    RegisterInternalCall<icall::Animation_get_isPlaying>(&IsPlaying);
}
} // namespace BindingsTests

namespace
{
TEST_F(InternalCallRegistration, EveryDeclaredCallSiteResolvesWithItsFunctionType)
{
    static std::once_flag once;
    std::call_once(once, [] { LoadManagedAssembly({"BindingsTests.dll", BindingsTests::RegisterBindingsTestsAssembly}); });
    static const InternalCallClassEntry kClasses[] = {{"RederEngine.Animation", &BindingsTests::RegisterAnimationInternalCalls}};
    SetInternalCallClassList(kClasses, std::size(kClasses));
    RegisterAllInternalCalls();
    SetInternalCallClassList(nullptr, 0);
    EXPECT_EQ(std::vector<std::string>{}, FindUnresolvedInternalCallSites());

    LogCapture capture;
    RegisterInternalCall("RederEngine.Animation::Stop", &WrongType);
    EXPECT_EQ(std::vector<std::string>{"RederEngine.Animation::Stop()"}, FindUnresolvedInternalCallSites());
    EXPECT_TRUE(capture.HasMessage("Internal call RederEngine.Animation::Stop() was registered with another function type"));

    BindingsTests::RegisterAnimationInternalCalls();
    EXPECT_EQ(std::vector<std::string>{}, FindUnresolvedInternalCallSites());
    EXPECT_EQ(3, New<BindingsTests::Animation>()->Stop());
}
} // namespace
