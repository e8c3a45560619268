#include "engine/scripting/runtime/tests/TestAssembly.h"

#include <mutex>
#include <stdexcept>
#include <pthread.h>
#include <thread>

namespace RederEngine
{
REDER_CLASS_BEGIN(Object, "RederEngine", "Object")
    REDER_FIELD_ACCESS(m_CachedPtr, kFieldPrivate);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RuntimeTests::Point, "RuntimeTests", "Point")
    REDER_FIELD(x);
    REDER_FIELD(y);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RuntimeTests::Tagged, "RuntimeTests", "Tagged")
    REDER_FIELD(weight);
    REDER_FIELD(tag).Attribute<System::NonSerializedAttribute>();
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RuntimeTests::Reading, "RuntimeTests", "Reading")
    REDER_FIELD(value);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RuntimeTests::Mood, "RuntimeTests", "Mood")
    REDER_ENUM_VALUE(Calm);
    REDER_ENUM_VALUE(Angry);
REDER_VALUE_TYPE_END()

namespace RuntimeTests
{
Ref<System::String> Node::Describe(const Ref<System::String>& prefix, Point point)
{
    const std::string text = prefix->ToUtf8() + std::to_string(point.x + point.y + value);
    return Str(text.c_str());
}

void Node::Fail(const Ref<System::String>& message)
{
    ThrowNew<System::InvalidOperationException>(message);
}

void Node::Statics::cctor(Statics& statics)
{
    statics.constructorRuns++;
    statics.root = New<Node>(100);
}

void Node::ThrowNative()
{
    throw std::runtime_error("disk on fire");
}

void Grumpy::ctor()
{
    constructed = true;
    ThrowNew<System::NotSupportedException>(Str("no"));
}

std::atomic<int> FinalizeProbe::s_Finalized{0};
std::string FinalizeProbe::s_LastThreadName;

void FinalizeProbe::Finalize()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    s_LastThreadName = name;
    s_Finalized.fetch_add(1);
}

REDER_CLASS_BEGIN(Node, "RuntimeTests", "Node")
    REDER_FIELD(value);
    REDER_FIELD(next);
    REDER_FIELD_ACCESS(other, kFieldPrivate);
    REDER_FIELD(tagged);
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(Add);
    REDER_METHOD(Describe);
    REDER_METHOD(Fail);
    REDER_METHOD(Twice);
    REDER_METHOD(ThrowNative);
    REDER_NESTED(Leaf);
    REDER_STATICS();
    REDER_STATIC_FIELD(root);
    REDER_STATIC_FIELD(constructorRuns);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Node::Leaf, "RuntimeTests", "Leaf")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Derived, "RuntimeTests", "Derived")
    REDER_FIELD(extra);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SavedRecord, "RuntimeTests", "SavedRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(score);
    REDER_FIELD(ratio);
    REDER_FIELD(name);
    REDER_FIELD(next);
    REDER_FIELD(marks);
    REDER_FIELD_ACCESS(cache, kFieldPrivate | kFieldNotSerialized);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Grumpy, "RuntimeTests", "Grumpy")
    REDER_FIELD(constructed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FinalizeProbe, "RuntimeTests", "FinalizeProbe")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Crate, "RuntimeTests", "Crate")
    REDER_FIELD(count);
REDER_CLASS_END()

void CharRecorder::Write(char16_t value)
{
    if (text.Get() == nullptr)
        text = New<System::Text::StringBuilder>();
    text->Append(value);
    ++writes;
}

REDER_CLASS_BEGIN(CharRecorder, "RuntimeTests", "CharRecorder")
    REDER_FIELD(text);
    REDER_FIELD(writes);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterRuntimeTestsAssembly)
    // Derived classes may come first: base classes are described before them.
    REDER_ASSEMBLY_CLASS(Derived);
    REDER_ASSEMBLY_CLASS(Node);
    REDER_ASSEMBLY_CLASS(Node::Leaf);
    REDER_ASSEMBLY_CLASS(RederEngine::Object);
    REDER_ASSEMBLY_CLASS(Grumpy);
    REDER_ASSEMBLY_CLASS(SavedRecord);
    REDER_ASSEMBLY_CLASS(FinalizeProbe);
    REDER_ASSEMBLY_CLASS(Crate);
    REDER_ASSEMBLY_CLASS(CharRecorder);
    REDER_ASSEMBLY_VALUE_TYPE(Point);
    REDER_ASSEMBLY_VALUE_TYPE(Tagged);
    REDER_ASSEMBLY_VALUE_TYPE(Mood);
    REDER_ASSEMBLY_VALUE_TYPE(Reading);
REDER_ASSEMBLY_END()

void EnsureTestAssembly()
{
    static std::once_flag once;
    std::call_once(once, [] { LoadManagedAssembly({"RuntimeTests.dll", RegisterRuntimeTestsAssembly}); });
}

void RunOnFreshThread(const std::function<void()>& function)
{
    std::thread thread([&] {
        AttachThreadToRuntime(GetManagedDomain());
        function();
    });
    thread.join();
}
} // namespace RuntimeTests
