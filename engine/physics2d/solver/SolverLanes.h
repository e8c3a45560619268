// Four floats in one register. The compiler maps their arithmetic to the same IEEE operations as
// the scalar code, lane by lane, so a loop that gives each lane the scalar arithmetic of one item
// in the scalar order keeps every bit of its results.
#pragma once
#include <cstring>
#include "engine/physics2d/solver/SolverMath.h"

typedef float p2Float4 __attribute__((vector_size(16)));
typedef int32_t p2Int4 __attribute__((vector_size(16)));
inline constexpr int32_t p2Lanes = 4;
static_assert(p2MaxPolygonVertices == 2 * p2Lanes, "a polygon's arrays hold exactly two columns");

// Entries first .. first + 3 of an array of points as a column of x and one of y.
struct p2PointColumns
{
    p2Float4 x, y;

    p2PointColumns(const p2Vector2* points, int32_t first)
    {
        p2Float4 low, high;
        std::memcpy(&low, points + first, sizeof(low));
        std::memcpy(&high, points + first + 2, sizeof(high));
        x = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        y = __builtin_shufflevector(low, high, 1, 3, 5, 7);
    }
};

// p2MinNumber and p2MaxNumber per lane.
inline p2Float4 p2MinNumber4(p2Float4 a, p2Float4 b)
{
    return ((b < a) | (a != a)) ? b : a;
}
inline p2Float4 p2MaxNumber4(p2Float4 a, p2Float4 b)
{
    return ((b > a) | (a != a)) ? b : a;
}
