#include "game/framework/utils/PolygonTriangulator.h"

#include <limits>
#include <utility>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace
{
using RederEngine::Vector2;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
Vector2 Minus(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }

// The smallest positive float: denormals are kept (no flush-to-zero in our builds).
constexpr float kSmallestPositive = std::numeric_limits<float>::denorm_min();
} // namespace

void PolygonTriangulator::ctor(Ref<System::Array<Vector2>> outline)
{
    points = New<System::Collections::Generic::List<Vector2>>();
    for (int32_t i = 0; i < outline->get_Length(); ++i)
        points->Add((*outline)[i]);
}

float PolygonTriangulator::SignedArea()
{
    const int32_t n = points->get_Count();
    float sum = 0.0f;
    for (int32_t p = n - 1, q = 0; q < n; p = q++)
    {
        const Vector2 a = (*points)[p];
        const Vector2 b = (*points)[q];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum * 0.5f;
}

bool PolygonTriangulator::IsInsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p)
{
    // Written as >= so that a NaN product fails.
    return Cross(Minus(c, b), Minus(p, b)) >= 0.0f && Cross(Minus(a, c), Minus(p, c)) >= 0.0f && Cross(Minus(b, a), Minus(p, a)) >= 0.0f;
}

bool PolygonTriangulator::IsEar(int32_t u, int32_t v, int32_t w, int32_t nv, const Ref<System::Array<int32_t>>& order)
{
    const Vector2 a = (*points)[(*order)[u]];
    const Vector2 b = (*points)[(*order)[v]];
    const Vector2 c = (*points)[(*order)[w]];
    // Reflex, straight or too thin at b; a NaN corner passes.
    if (kSmallestPositive > Cross(Minus(b, a), Minus(c, a)))
        return false;
    for (int32_t p = 0; p < nv; ++p)
    {
        if (p == u || p == v || p == w)
            continue;
        if (IsInsideTriangle(a, b, c, (*points)[(*order)[p]]))
            return false;
    }
    return true;
}

Ref<System::Array<int32_t>> PolygonTriangulator::Triangulate()
{
    Ref<System::Collections::Generic::List<int32_t>> result = New<System::Collections::Generic::List<int32_t>>();
    const int32_t n = points->get_Count();
    if (n < 3)
        return result->ToArray();

    Ref<System::Array<int32_t>> order = System::Array<int32_t>::New(n);
    const bool counterClockwise = SignedArea() > 0.0f;
    for (int32_t i = 0; i < n; ++i)
        (*order)[i] = counterClockwise ? i : n - 1 - i;

    int32_t nv = n;
    int32_t budget = 2 * nv;
    int32_t v = nv - 1;
    while (nv > 2)
    {
        // Out of attempts: the outline is not simple. The partial list stays as found.
        if (budget <= 0)
            return result->ToArray();
        budget -= 1;

        int32_t u = v < nv ? v : 0;
        v = u + 1 < nv ? u + 1 : 0;
        const int32_t w = v + 1 < nv ? v + 1 : 0;
        if (!IsEar(u, v, w, nv, order))
            continue;
        result->Add((*order)[u]);
        result->Add((*order)[v]);
        result->Add((*order)[w]);
        for (int32_t s = v; s + 1 < nv; ++s)
            (*order)[s] = (*order)[s + 1];
        nv -= 1;
        budget = 2 * nv;
    }
    // Reversing turns every triangle clockwise and the triangles' order around.
    Ref<System::Array<int32_t>> triangles = result->ToArray();
    const int32_t count = triangles->get_Length();
    for (int32_t i = 0; i < count / 2; ++i)
        std::swap((*triangles)[i], (*triangles)[count - 1 - i]);
    return triangles;
}

REDER_CLASS_BEGIN(PolygonTriangulator, "", "PolygonTriangulator")
    REDER_CONSTRUCTOR(void(Ref<System::Array<RederEngine::Vector2>>));
    REDER_FIELD_ACCESS(points, kFieldPrivate);
    REDER_METHOD(Triangulate);
    REDER_METHOD(SignedArea);
    REDER_METHOD(IsEar);
    REDER_METHOD(IsInsideTriangle);
REDER_CLASS_END()
