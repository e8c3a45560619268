// Classes of the tests' own assembly, "RuntimeTests.dll", and helpers shared by the tests.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"
#include "engine/scripting/runtime/ManagedTextWriter.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
// Stands in for the engine's managed base class: bound to a native object through m_CachedPtr,
// and equal to null once that is gone.
class Object : public System::Object
{
    REDER_CLASS(Object, System::Object);
    static bool ReadsAsNull(const Object* object) { return object->m_CachedPtr == nullptr; }

    void* m_CachedPtr;
};
} // namespace RederEngine

namespace RuntimeTests
{
struct Point
{
    int32_t x;
    int32_t y;
};

// A value type that holds a reference.
struct Tagged
{
    float weight;
    Ref<System::String> tag;
};

enum class Mood : int32_t
{
    Calm = 0,
    Angry = 7,
};

// Arrays of these are made only the engine's way in the tests: no typed view's ClassOf runs first.
struct Reading
{
    float value;
};

class Crate : public System::Object
{
    REDER_CLASS(Crate, System::Object);

    int32_t count;
};

class Node : public System::Object
{
    REDER_CLASS(Node, System::Object);

    void ctor(int32_t value) { this->value = value; }
    int32_t Add(int32_t amount) { return value += amount; }
    Ref<System::String> Describe(const Ref<System::String>& prefix, Point point);
    void Fail(const Ref<System::String>& message);
    static int32_t Twice(int32_t value) { return 2 * value; }
    static void ThrowNative();

    int32_t value;
    Ref<Node> next;
    Ref<Node> other;
    Tagged tagged;

    struct Statics
    {
        Ref<Node> root;
        int32_t constructorRuns;
        static void cctor(Statics& statics);
    };

    class Leaf : public System::Object
    {
        REDER_CLASS(Leaf, System::Object);
    };
};

class Derived : public Node
{
    REDER_CLASS(Derived, Node);
    void ctor() { Node::ctor(0); }
    int32_t extra;
};

// Its constructor throws.
class Grumpy : public System::Object
{
    REDER_CLASS(Grumpy, System::Object);
    void ctor();
    bool constructed;
};

// A record the binary object formatter keeps; the cache is never stored.
class SavedRecord : public System::Object
{
    REDER_CLASS(SavedRecord, System::Object);
    int32_t score;
    float ratio;
    Ref<System::String> name;
    Ref<SavedRecord> next;
    Ref<System::Array<int32_t>> marks;
    int32_t cache;
};

// Records the thread its finaliser runs on.
class FinalizeProbe : public System::Object
{
    REDER_CLASS(FinalizeProbe, System::Object);
    void Finalize() override;

    static std::atomic<int> s_Finalized;
    static std::string s_LastThreadName;
};

// A text writer that overrides only the one-character write and keeps what reached it.
class CharRecorder : public System::IO::TextWriter
{
    REDER_CLASS(CharRecorder, System::IO::TextWriter);
    using System::IO::TextWriter::Write;
    void Write(char16_t value) override;

    Ref<System::Text::StringBuilder> text;
    int32_t writes;
};

void EnsureTestAssembly();
// Runs the function on a new attached thread that ends before this returns, so nothing it
// allocated stays reachable from a stack.
void RunOnFreshThread(const std::function<void()>& function);
} // namespace RuntimeTests

REDER_VALUE_TYPE(RuntimeTests::Point);
REDER_VALUE_TYPE(RuntimeTests::Tagged);
REDER_ENUM(RuntimeTests::Mood);
REDER_VALUE_TYPE(RuntimeTests::Reading);
