#include "game/framework/utils/VectorListUtils.h"

#include <cmath>
#include <limits>
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kSpreadDegreesToRadians = 0.017453292f;

int32_t PointCount(VectorListUtils::Points& points) { return points.get_Count(); }
int32_t PointCount(VectorListUtils::PointArray& points) { return points.get_Length(); }

// Every point through the function, in place through the indexer.
template<class List, class F>
void MapEachPoint(List& points, F f)
{
    const int32_t count = PointCount(points);
    for (int32_t i = 0; i < count; ++i)
        points[i] = f(i, static_cast<Vector2>(points[i]));
}

template<class List>
void SpreadPoints(List& points, float length, float angle)
{
    const int32_t count = PointCount(points);
    if (count < 2)
        return;
    const float a = angle * kSpreadDegreesToRadians;
    const float stepLength = length / static_cast<float>(count - 1);
    const Vector2 step{std::cos(a) * stepLength, std::sin(a) * stepLength};
    MapEachPoint(points, [step](int32_t i, Vector2 p) { return p + step * static_cast<float>(i); });
}

template<class List>
void ScalePoints(List& points, float sx, float sy, Vector2 pivot)
{
    MapEachPoint(points, [=](int32_t, Vector2 p) { return pivot + (p - pivot) * Vector2{sx, sy}; });
}

template<class List>
void TranslatePoints(List& points, Vector2 offset)
{
    MapEachPoint(points, [offset](int32_t, Vector2 p) { return p + offset; });
}

template<class List, class F>
Vector2 FoldPoints(List& points, float start, F pick)
{
    Vector2 result{start, start};
    const int32_t count = PointCount(points);
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector2 p = points[i];
        result = {pick(result.x, p.x), pick(result.y, p.y)};
    }
    return result;
}
} // namespace

void VectorListUtils::Spread(Ref<Points> points, float length, float angle) { SpreadPoints(*points, length, angle); }
void VectorListUtils::Spread(Ref<PointArray> points, float length, float angle) { SpreadPoints(*points, length, angle); }
void VectorListUtils::ScaleAround(Ref<Points> points, float sx, float sy, Vector2 pivot) { ScalePoints(*points, sx, sy, pivot); }
void VectorListUtils::ScaleAround(Ref<PointArray> points, float sx, float sy, Vector2 pivot) { ScalePoints(*points, sx, sy, pivot); }
void VectorListUtils::Translate(Ref<Points> points, Vector2 offset) { TranslatePoints(*points, offset); }
void VectorListUtils::Translate(Ref<PointArray> points, Vector2 offset) { TranslatePoints(*points, offset); }

Vector2 VectorListUtils::Centroid(Ref<Points> points)
{
    Vector2 sum{0.0f, 0.0f};
    for (int32_t i = 0; i < points->get_Count(); ++i)
        sum = sum + (*points)[i];
    return sum / static_cast<float>(points->get_Count());
}

Vector3 VectorListUtils::Centroid(Ref<System::Collections::Generic::List<Vector3>> points)
{
    Vector3 sum{0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < points->get_Count(); ++i)
        sum = sum + (*points)[i];
    return sum / static_cast<float>(points->get_Count());
}

namespace
{
template<class List>
Vector2 LowestOf(List& points)
{
    return FoldPoints(points, std::numeric_limits<float>::infinity(), [](float a, float b) { return b < a ? b : a; });
}

template<class List>
Vector2 HighestOf(List& points)
{
    return FoldPoints(points, -std::numeric_limits<float>::infinity(), [](float a, float b) { return b > a ? b : a; });
}
} // namespace

Vector2 VectorListUtils::Min(Ref<Points> points) { return LowestOf(*points); }
Vector2 VectorListUtils::Min(Ref<PointArray> points) { return LowestOf(*points); }
Vector2 VectorListUtils::Max(Ref<Points> points) { return HighestOf(*points); }
Vector2 VectorListUtils::Max(Ref<PointArray> points) { return HighestOf(*points); }

REDER_CLASS_BEGIN(VectorListUtils, "", "VectorListUtils")
    REDER_STATIC_METHOD_SIGNATURE(Spread, void(Ref<Points>, float, float));
    REDER_STATIC_METHOD_SIGNATURE(Spread, void(Ref<PointArray>, float, float));
    REDER_STATIC_METHOD_SIGNATURE(ScaleAround, void(Ref<Points>, float, float, Vector2));
    REDER_STATIC_METHOD_SIGNATURE(ScaleAround, void(Ref<PointArray>, float, float, Vector2));
    REDER_STATIC_METHOD_SIGNATURE(Translate, void(Ref<Points>, Vector2));
    REDER_STATIC_METHOD_SIGNATURE(Translate, void(Ref<PointArray>, Vector2));
    REDER_STATIC_METHOD_SIGNATURE(Centroid, Vector2(Ref<Points>));
    REDER_STATIC_METHOD_SIGNATURE(Centroid, Vector3(Ref<System::Collections::Generic::List<Vector3>>));
    REDER_STATIC_METHOD_SIGNATURE(Min, Vector2(Ref<Points>));
    REDER_STATIC_METHOD_SIGNATURE(Min, Vector2(Ref<PointArray>));
    REDER_STATIC_METHOD_SIGNATURE(Max, Vector2(Ref<Points>));
    REDER_STATIC_METHOD_SIGNATURE(Max, Vector2(Ref<PointArray>));
REDER_CLASS_END()
