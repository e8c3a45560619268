#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using namespace RuntimeTests;

class ManagedExceptions : public testing::Test
{
protected:
    void SetUp() override { EnsureTestAssembly(); }

    static ManagedMethod* Method(ManagedClass* klass, const char* name)
    {
        std::vector<ManagedMethod*> methods;
        ManagedClassMethods(klass, methods);
        for (ManagedMethod* method : methods)
            if (strcmp(ManagedMethodName(method), name) == 0)
                return method;
        return nullptr;
    }
};

TEST_F(ManagedExceptions, InvokeOfAThrowingMethodAnswersNullWithTheException)
{
    Ref<Node> node = New<Node>(1);
    System::String* message = NewManagedString("broken");
    void* arguments[] = {message};
    System::Object* exception = nullptr;

    System::Object* result = InvokeManagedMethod(Method(Node::ClassOf(), "Fail"), node.Get(), arguments, 1, &exception, false);

    EXPECT_EQ(nullptr, result);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(System::InvalidOperationException::ClassOf(), ManagedObjectClass(exception));
    auto* thrown = static_cast<System::Exception*>(exception);
    EXPECT_EQ("broken", thrown->get_Message()->ToUtf8());
    EXPECT_EQ("RuntimeTests.Node:Fail(System.String)\n", thrown->get_StackTrace()->ToUtf8());
}

TEST_F(ManagedExceptions, NullTargetAndNativeFailuresBecomeManagedExceptions)
{
    System::Object* exception = nullptr;
    int32_t amount = 1;
    void* arguments[] = {&amount};
    EXPECT_EQ(nullptr, InvokeManagedMethod(Method(Node::ClassOf(), "Add"), nullptr, arguments, 1, &exception, false));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(System::NullReferenceException::ClassOf(), ManagedObjectClass(exception));

    InvokeManagedMethod(Method(Node::ClassOf(), "ThrowNative"), nullptr, nullptr, 0, &exception, false);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ("A native exception reached managed code: disk on fire", static_cast<System::Exception*>(exception)->get_Message()->ToUtf8());
}

TEST_F(ManagedExceptions, InvokePassesValuesAsPointersOrBoxes)
{
    Ref<Node> node = New<Node>(10);
    Point point{1, 2};
    void* arguments[] = {NewManagedString("sum="), &point};
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(Method(Node::ClassOf(), "Describe"), node.Get(), arguments, 2, &exception, false);
    ASSERT_EQ(nullptr, exception);
    EXPECT_STREQ("sum=13", ManagedStringToCoreString(static_cast<System::String*>(result)).c_str());

    void* boxedArguments[] = {Box(21).Get()};
    result = InvokeManagedMethod(Method(Node::ClassOf(), "Twice"), nullptr, boxedArguments, 1, &exception, true);
    EXPECT_EQ(42, Unbox<int32_t>(result));
}

TEST_F(ManagedExceptions, ConstructedAllocationAnswersTheObjectWhenTheConstructorThrows)
{
    System::Object* exception = nullptr;
    System::Object* object = NewManagedObjectConstructed(Grumpy::ClassOf(), &exception);

    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(static_cast<Grumpy*>(object)->constructed);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(System::NotSupportedException::ClassOf(), ManagedObjectClass(exception));

    int native = 0;
    object = NewManagedObjectBoundConstructed(RederEngine::Object::ClassOf(), &native, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(&native, static_cast<RederEngine::Object*>(object)->m_CachedPtr);
}

namespace
{
int s_ScopesClosed = 0;

struct Scope
{
    ~Scope() { ++s_ScopesClosed; }
};

int32_t InternalFailingCall(int32_t value)
{
    Scope scope;
    if (value < 0)
        ThrowManagedException(New<System::ArgumentOutOfRangeException>(Str("value")).Get());
    return value;
}

// The managed wrapper, as the engine API's classes write them.
int32_t CallInternal(int32_t value)
{
    static InternalCallSlot<int32_t(int32_t)> slot;
    return slot.Resolve("RuntimeTests.Native::Fail(System.Int32)")(value);
}
} // namespace

TEST_F(ManagedExceptions, InternalCallThrowsThroughItsDestructorsIntoAManagedCatch)
{
    EnterInternalCall("RuntimeTests.Native::Fail", &InternalFailingCall);
    s_ScopesClosed = 0;
    Ref<System::ArgumentOutOfRangeException> caught;
    try
    {
        CallInternal(-1);
    }
    catch (const ThrownException& thrown)
    {
        caught = thrown.As<System::ArgumentOutOfRangeException>();
    }
    ASSERT_TRUE(caught);
    EXPECT_EQ(1, s_ScopesClosed);
    EXPECT_EQ("value", caught->get_ParamName()->ToUtf8());
    EXPECT_EQ(5, CallInternal(5));
}

TEST_F(ManagedExceptions, InternalCallsResolveByNameThenSignature)
{
    int32_t (*function)(int32_t) = &InternalFailingCall;
    EnterInternalCall("RuntimeTests.Lookup::Play", function);
    const void* type = InternalCallTypeOf<int32_t (*)(int32_t)>();
    EXPECT_EQ(reinterpret_cast<void*>(function), LookupInternalCall("RuntimeTests.Lookup::Play(System.String,RederEngine.PlayMode)", type));
    EXPECT_EQ(nullptr, LookupInternalCall("RuntimeTests.lookup::Play", type)) << "names are case-sensitive";
    LogCapture capture;
    EXPECT_EQ(nullptr, LookupInternalCall("RuntimeTests.Lookup::Play", InternalCallTypeOf<void (*)()>())) << "another function type";
    EXPECT_TRUE(capture.HasMessage("Internal call RuntimeTests.Lookup::Play was registered with another function type"));

    static InternalCallSlot<void()> missing;
    try
    {
        missing.Resolve("RuntimeTests.Lookup::Absent()");
        FAIL() << "an absent internal call throws";
    }
    catch (const ThrownException& thrown)
    {
        ASSERT_TRUE(thrown.As<System::MissingMethodException>());
        EXPECT_EQ("RuntimeTests.Lookup::Absent()", thrown.GetException()->get_Message()->ToUtf8());
    }
}

TEST_F(ManagedExceptions, RefsThrowOnNullAndOnBadCasts)
{
    Ref<Node> none;
    EXPECT_THROW(none->Add(1), ThrownException);

    Ref<System::Object> node = New<Node>(2);
    EXPECT_TRUE(Is<Node>(node));
    EXPECT_FALSE(As<Derived>(node));
    try
    {
        Cast<Derived>(node);
        FAIL();
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_EQ("Unable to cast object of type 'RuntimeTests.Node' to type 'RuntimeTests.Derived'.", thrown.GetException()->get_Message()->ToUtf8());
    }
    Ref<System::Array<int32_t>> numbers = System::Array<int32_t>::New(2);
    EXPECT_THROW((*numbers)[2], ThrownException);
    EXPECT_THROW((*numbers)[-1], ThrownException);
}

TEST_F(ManagedExceptions, DestroyedEngineObjectsEqualNullButStillHoldTheirFields)
{
    int native = 0;
    Ref<RederEngine::Object> object = static_cast<RederEngine::Object*>(NewManagedObjectBound(RederEngine::Object::ClassOf(), &native));
    EXPECT_TRUE(object);
    EXPECT_FALSE(object == nullptr);
    object->m_CachedPtr = nullptr; // the native object is gone
    EXPECT_FALSE(object);
    EXPECT_TRUE(object == nullptr);
    EXPECT_TRUE(object == Ref<RederEngine::Object>());
    EXPECT_EQ(nullptr, object->m_CachedPtr) << "only a real null throws: its fields stay readable";
}

TEST_F(ManagedExceptions, InternalCallsRaiseNullReferenceWithAnEmptyMessageAndNullAccessWithTheDefaultText)
{
    auto messageOf = [](void (*raise)()) -> std::string {
        try
        {
            raise();
        }
        catch (const ThrownException& thrown)
        {
            EXPECT_NE(nullptr, thrown.As<System::NullReferenceException>().Get());
            return thrown.GetException()->get_Message()->ToUtf8();
        }
        return "not thrown";
    };
    EXPECT_EQ("", messageOf([] { ThrowNullReferenceException(); }));
    EXPECT_EQ("Object reference not set to an instance of an object.", messageOf([] {
                  Ref<Node> none;
                  none->Add(1);
              }));
}
