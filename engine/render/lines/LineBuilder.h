// Ribbon geometry of lines and trails: a strip two vertices wide that follows the points, facing the
// camera (alignment 0) or lying in the build space's x-y plane, with mitred joints, optional round
// corners and caps, and u along the line by one of four texture modes (v is 1 on one edge, 0 on
// the other, 0.5 at a cap's centre). Builds run inside the renderers' geometry jobs.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/color/Gradient.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/lines/LineParameters.h"

struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24);

struct LineLitVertex
{
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineLitVertex) == 52);

class LineBuilder
{
public:
    // Build-space working arrays of one build, for E = count + 2 on a looped line, else count.
    struct Scratch
    {
        Scratch(size_t count, bool loop);
        // Reuses the record for a shorter open line (count at most the count it was made for).
        void SetCount(size_t count)
        {
            pointCount = inputCount = count;
        }
        Vector4f* position;      // E points
        float* segmentLength;    // E: 3D length of the segment into point k (0 where not counted)
        float* screenRatio;      // E: x-y length of that segment / (2 × widthMultiplier)
        Vector2f* side;          // E unit side directions
        Vector2f* miter;         // E - 2 joint offsets, entry k for point k + 1
        size_t pointCount;       // E
        size_t inputCount;       // count
        bool loop;
        int32_t alignment = 0;
        dynamic_array<uint8_t> block;
    };

    // Vertices Build writes: 2n + 2C(n - 2), plus 4P + 8 with caps; a loop 2 + (count - 1) × 2(C + 1).
    static size_t CountVertices(size_t count, bool loop, int32_t cornerVertices, int32_t capVertices);

    // Writes the ribbon into destination, which holds capacity vertices of the format that
    // generateLightingData selects. A line that needs more than capacity writes nothing and
    // logs an error. Returns the number of vertices written.
    static size_t Build(void* destination, size_t capacity, const LineParameters& params, const Matrix4x4f& toBuildSpace,
                        const Matrix4x4f& fromBuildSpace, const Vector3f* points, const float* widthScales, size_t count, bool loop,
                        float depthBiasFactor);

    // Fills scratch from the points; returns the line's total length (at least 1e-6).
    static float PreparePoints(Scratch& scratch, const Matrix4x4f& toBuildSpace, const Vector3f* points, float widthMultiplier);

    static void WriteVertex(LineVertex*& cursor, const Matrix4x4f& fromBuildSpace, const Vector3f& position, ColorRGBA32 color, float u, float v);
    static void WriteLitVertex(LineLitVertex*& cursor, const Matrix4x4f& fromBuildSpace, const Vector3f& position, ColorRGBA32 color, float u,
                               const Vector2f& side, float v);
};
