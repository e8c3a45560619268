// PolygonTriangulator: ear clipping of one simple outline into triangles, as index triples into
// the outline's points. A complete result is wound clockwise, whatever the outline's winding; an
// outline that cannot be clipped within the attempt budget (self-crossing, collinear or repeated
// points) gives the triangles found so far, in the order found and wound counter-clockwise.
// Generated meshes rely on the exact index order.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

class PolygonTriangulator final : public System::Object
{
    REDER_CLASS(PolygonTriangulator, System::Object);
    using Vector2 = RederEngine::Vector2;

    // Copies the points; the caller keeps its array.
    void ctor(Ref<System::Array<Vector2>> outline);
    // Fewer than three points give no triangles. The same result on every call.
    Ref<System::Array<int32_t>> Triangulate();

    Ref<System::Collections::Generic::List<Vector2>> points;

private:
    // Positive for a counter-clockwise outline (x right, y up).
    float SignedArea();
    bool IsEar(int32_t u, int32_t v, int32_t w, int32_t nv, const Ref<System::Array<int32_t>>& order);
    // Points on an edge or a corner count as inside.
    static bool IsInsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p);
};
