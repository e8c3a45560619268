// VectorListUtils: in-place operations over lists of points (spread along a direction, scale about
// a pivot, translate) and their centroid and component-wise bounds. Arrays and growable lists both
// serve.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

class VectorListUtils final : public System::Object
{
    REDER_CLASS(VectorListUtils, System::Object);
    using Vector2 = RederEngine::Vector2;
    using Vector3 = RederEngine::Vector3;
    using Points = System::Collections::Generic::List<Vector2>;
    using PointArray = System::Array<Vector2>;

    // The first point stays, the last moves by length along the angle (degrees); the rest between.
    static void Spread(Ref<Points> points, float length, float angle);
    static void Spread(Ref<PointArray> points, float length, float angle);
    static void ScaleAround(Ref<Points> points, float sx, float sy, Vector2 pivot);
    static void ScaleAround(Ref<PointArray> points, float sx, float sy, Vector2 pivot);
    static void Translate(Ref<Points> points, Vector2 offset);
    static void Translate(Ref<PointArray> points, Vector2 offset);
    // Of no points: (NaN, NaN), the sum divided by a count of 0.
    static Vector2 Centroid(Ref<Points> points);
    static Vector3 Centroid(Ref<System::Collections::Generic::List<Vector3>> points);
    // Of no points: (+inf, +inf) and (-inf, -inf).
    static Vector2 Min(Ref<Points> points);
    static Vector2 Min(Ref<PointArray> points);
    static Vector2 Max(Ref<Points> points);
    static Vector2 Max(Ref<PointArray> points);
};
