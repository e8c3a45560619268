// VectorBenchmark: a measurement component that, when it starts, times eleven loops of a million
// vector and matrix steps each (the engine's operations against written-out arithmetic and the
// game's own 2D transform helpers) and logs one report: per test a label line, then the seconds
// and the result.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "game/framework/utils/GameUtils.h"

// What one test's loop works on.
struct VectorBenchState
{
    RederEngine::Vector3 a{};
    RederEngine::Vector3 b{};
    RederEngine::Vector2 v{};
    RederEngine::Matrix4x4 m{};
};

class VectorBenchmark final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(VectorBenchmark, RederEngine::MonoBehaviour);

    static constexpr int32_t kTestCount = 11;
    static constexpr int32_t kIterations = 1000000;

    void Start();
    static Ref<System::String> Run();

    // The start values of test 1 to 11.
    static VectorBenchState StartValues(int32_t test);
    // One iteration of the test's loop body.
    template<int32_t Test>
    static void Step(VectorBenchState& s);
    static void Step(int32_t test, VectorBenchState& s);
    // The result the report shows: A, or v as (x, y, 0) for the tests that work on v.
    static RederEngine::Vector3 Result(int32_t test, const VectorBenchState& s);
    static const char* Label(int32_t test);

    // Identity with translation (0.1, 0.4, 0.1) and (0, 0.4, 0.1).
    static RederEngine::Matrix4x4 M1();
    static RederEngine::Matrix4x4 M2();
    // Written-out 2D transforms in place, the row for y using the x just computed.
    static void TransformInPlace(RederEngine::Matrix4x4 m, RederEngine::Vector2& v);
    static void TransformInPlaceRef(const RederEngine::Matrix4x4& m, RederEngine::Vector2& v);
    static bool WorksOnV(int32_t test) { return test == 6 || test == 7 || test == 9 || test == 11; }
    // Test 10's class-wide vector.
    static RederEngine::Vector2& Scratch();
};

inline void VectorBenchmark::TransformInPlace(RederEngine::Matrix4x4 m, RederEngine::Vector2& v)
{
    v.x = m.e03 + (m.e00 * v.x + m.e01 * v.y);
    v.y = m.e13 + (m.e10 * v.x + m.e11 * v.y);
}

inline void VectorBenchmark::TransformInPlaceRef(const RederEngine::Matrix4x4& m, RederEngine::Vector2& v)
{
    v.x = m.e03 + (m.e00 * v.x + m.e01 * v.y);
    v.y = m.e13 + (m.e10 * v.x + m.e11 * v.y);
}

template<int32_t Test>
inline void VectorBenchmark::Step(VectorBenchState& s)
{
    if constexpr (Test == 1)
        s.a = s.a + s.b;
    else if constexpr (Test == 2)
    {
        s.a.x += s.b.x;
        s.a.y += s.b.y;
        s.a.z += s.b.z;
    }
    else if constexpr (Test == 3)
        s.a = s.m.TransformPointAffine(s.a);
    else if constexpr (Test == 4)
        s.a = s.m.TransformPointProjective(s.a);
    else if constexpr (Test == 5)
    {
        s.a.x = s.m.e03 + (s.m.e00 * s.a.x + s.m.e01 * s.a.y);
        s.a.y = s.m.e13 + (s.m.e10 * s.a.x + s.m.e11 * s.a.y);
    }
    else if constexpr (Test == 6)
        TransformInPlace(s.m, s.v);
    else if constexpr (Test == 7)
        TransformInPlaceRef(s.m, s.v);
    else if constexpr (Test == 8)
    {
        const RederEngine::Vector2 w = GameUtils::TransformPoint2D(s.m, s.a.x, s.a.y);
        s.a = {w.x, w.y, 0.0f};
    }
    else if constexpr (Test == 9)
        s.v = GameUtils::TransformPoint2D(s.m, s.v.x, s.v.y);
    else if constexpr (Test == 10)
    {
        RederEngine::Vector2& scratch = Scratch();
        scratch = GameUtils::TransformPoint2D(s.m, s.a.x, s.a.y);
        s.a.x = scratch.x;
        s.a.y = scratch.y;
    }
    else if constexpr (Test == 11)
    {
        // The matrices are made once; the test's cost is the choice and the transform.
        static const RederEngine::Matrix4x4 m1 = M1();
        static const RederEngine::Matrix4x4 m2 = M2();
        TransformInPlaceRef(s.v.x < 6.0f ? m1 : m2, s.v);
    }
}
