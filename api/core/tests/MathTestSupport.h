// Printing of the math value types for test failures, exact comparison by the types' own Equals,
// recording doubles of the engine's math internal calls, and calls through the runtime.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include "api/core/math/Color.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector4.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
inline void PrintTo(Vector2 v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Vector3 v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(Vector4 v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")"; }
inline void PrintTo(Quaternion q, std::ostream* out) { *out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")"; }
inline void PrintTo(Color c, std::ostream* out) { *out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
inline void PrintTo(Color32 c, std::ostream* out) { *out << "RGBA(" << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a << ")"; }
inline void PrintTo(Rect r, std::ostream* out) { *out << "(" << r.m_XMin << ", " << r.m_YMin << ", " << r.m_Width << ", " << r.m_Height << ")"; }
} // namespace RederEngine

namespace MathTests
{
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Exact equality by the type's own Equals (NaN equal to NaN), printed on failure.
template<class T>
testing::AssertionResult Same(const T& expected, const T& actual)
{
    if (expected.Equals(actual))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected " << testing::PrintToString(expected) << ", got " << testing::PrintToString(actual);
}

inline bool SameColor32(RederEngine::Color32 a, RederEngine::Color32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The managed message of the exception a call raises, or "" when it raises none.
template<class E, class F>
std::string MessageOf(F call)
{
    try
    {
        call();
    }
    catch (const ThrownException& thrown)
    {
        if (Ref<E> exception = thrown.As<E>(); exception.Get())
            return exception->get_Message()->ToUtf8();
        return "another exception: " + thrown.GetException()->get_Message()->ToUtf8();
    }
    return "";
}

// A static or value-type member called through the runtime, by name, as a script's reflection
// call would; the result unboxed.
template<class R>
R CallMember(ManagedClass* klass, const char* name, std::initializer_list<void*> arguments, void* target = nullptr)
{
    ManagedMethod* method = FindManagedMethodByName(klass, name, static_cast<int32_t>(arguments.size()));
    EXPECT_NE(nullptr, method) << name;
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(method, target, const_cast<void**>(arguments.begin()), static_cast<int32_t>(arguments.size()), &exception, false);
    EXPECT_EQ(nullptr, exception) << name;
    if constexpr (!std::is_void_v<R>)
        return Unbox<R>(Ref<System::Object>(result));
}

// What the engine's side of the math internal calls last received, and what it answers.
struct MathEngineSide
{
    static inline RederEngine::Vector3 lastVector{};
    static inline RederEngine::Vector3 lastSecondVector{};
    static inline RederEngine::Quaternion lastRotation{};
    static inline RederEngine::Quaternion lastSecondRotation{};
    static inline float lastFloat = 0.0f;
    static inline int calls = 0;
    static inline RederEngine::Quaternion rotationAnswer{};
    static inline RederEngine::Vector3 eulerAnswer{};
    static inline RederEngine::Matrix4x4 matrixAnswer{};

    // Enters every math call except AngleAxis, which stays missing for the frame tests.
    static void Install();
};
} // namespace MathTests
