// The part of a predictable system's bounds that comes from the shape: every start position and
// every point reached along a start direction over the travel distances the core passes in.
#include <cmath>
#include <limits>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/particles/ShapeModule.h"

namespace
{
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

ShapeBounds Box(const Vector3f& min, const Vector3f& max)
{
    return ShapeBounds{min, max};
}

bool IsEmpty(const ShapeBounds& b)
{
    return b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z;
}

// The box of the eight transformed corners; an empty box stays empty.
ShapeBounds TransformBox(const Matrix4x4f& m, const ShapeBounds& b)
{
    if (IsEmpty(b))
        return b;
    ShapeBounds out{Vector3f(kUnbounded, kUnbounded, kUnbounded), Vector3f(-kUnbounded, -kUnbounded, -kUnbounded)};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y, (corner & 4) ? b.max.z : b.min.z);
        const Vector3f q = m.MultiplyPoint3(p);
        for (int c = 0; c < 3; ++c)
        {
            out.min[c] = std::min(out.min[c], q[c]);
            out.max[c] = std::max(out.max[c], q[c]);
        }
    }
    return out;
}

bool IsLegacyType(int32_t type)
{
    return type == kShapeSphereShellLegacy || type == kShapeHemisphereShellLegacy || type == kShapeConeShellLegacy ||
           type == kShapeConeVolumeShellLegacy || type == kShapeCircleEdgeLegacy;
}

// Only a strictly smaller (larger) value replaces a bound, so NaN from 0 × ∞ never does.
void TakeLower(float& bound, float value)
{
    if (value < bound)
        bound = value;
}
void TakeHigher(float& bound, float value)
{
    if (value > bound)
        bound = value;
}
} // namespace

void ShapeModule::ComputeBounds(ShapeBounds& box, const Vector3f& shapeScale, float (&distances)[2]) const
{
    const float r = radius.value;
    const float d = donutRadius;
    const float a = angle * kShapeDegreesToRadians;
    const Vector3f unit(1.0f, 1.0f, 1.0f);
    ShapeBounds start = box;
    switch (type)
    {
        case kShapeSphere: start = Box(Vector3f(-r, -r, -r), Vector3f(r, r, r)); break;
        case kShapeHemisphere: start = Box(Vector3f(-r, -r, 0.0f), Vector3f(r, r, r)); break;
        case kShapeCone: start = Box(Vector3f(-r, -r, 0.0f), Vector3f(r, r, 0.0f)); break;
        case kShapeConeVolume:
        {
            const float q = length * std::sin(a) + r;
            start = Box(Vector3f(-q, -q, 0.0f), Vector3f(q, q, length * std::cos(a)));
            break;
        }
        case kShapeBox:
        case kShapeBoxShell:
        case kShapeBoxEdge: start = Box(unit * -0.5f, unit * 0.5f); break;
        case kShapeCircle: start = Box(Vector3f(-r, -r, -0.1f), Vector3f(r, r, 0.1f)); break;
        case kShapeLine: start = Box(Vector3f(-r, -0.1f, -0.1f), Vector3f(r, 0.1f, 0.1f)); break;
        case kShapeDonut: start = Box(Vector3f(-(r + d), -(r + d), -d), Vector3f(r + d, r + d, d)); break;
        case kShapeRectangle: start = Box(Vector3f(-0.5f, -0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.0f)); break;
        default:
            if (!IsLegacyType(type))
                start = cachedBounds;
            break;
    }

    const float s = std::sin(a);
    const ShapeBounds empty{Vector3f(kUnbounded, kUnbounded, kUnbounded), Vector3f(-kUnbounded, -kUnbounded, -kUnbounded)};
    ShapeBounds directions = empty;
    switch (type)
    {
        case kShapeSphere:
        case kShapeMesh:
        case kShapeCircle:
        case kShapeMeshRenderer:
        case kShapeSkinnedMeshRenderer:
        case kShapeDonut: directions = Box(-unit, unit); break;
        case kShapeHemisphere: directions = Box(Vector3f(-1.0f, -1.0f, 0.0f), unit); break;
        case kShapeCone:
        case kShapeConeVolume: directions = Box(Vector3f(-s, -s, 0.0f), Vector3f(s, s, 1.0f)); break;
        case kShapeLine: directions = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)); break;
        case kShapeBox:
        case kShapeBoxShell:
        case kShapeBoxEdge:
        case kShapeRectangle:
        case kShapeSprite:
        case kShapeSpriteRenderer: directions = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)); break;
        default: break;
    }
    if (randomDirectionAmount > 0.0f)
    {
        if (type != kShapeCone && type != kShapeConeShellLegacy)
            directions = Box(-unit, unit);
        distances[0] = std::fabs(distances[0]);
        distances[1] = std::fabs(distances[1]);
    }

    Quaternionf rotation = ShapeRotation();
    const float q2 = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    if (q2 > 1e-30f)
    {
        const float inverse = 1.0f / std::sqrt(q2);
        rotation = Quaternionf(rotation.x * inverse, rotation.y * inverse, rotation.z * inverse, rotation.w * inverse);
    }
    else
        rotation = Quaternionf::identity();

    Matrix4x4f trs;
    trs.SetTRS(m_Position, rotation, m_Scale);
    ShapeBounds out = TransformBox(trs, start);
    for (int c = 0; c < 3; ++c)
    {
        out.min[c] *= shapeScale[c];
        out.max[c] *= shapeScale[c];
        // A negative scale axis swaps the corners; the box keeps min ≤ max.
        if (out.min[c] > out.max[c])
            std::swap(out.min[c], out.max[c]);
    }
    Matrix4x4f turn;
    turn.SetTR(Vector3f(0.0f, 0.0f, 0.0f), rotation);
    const ShapeBounds d2 = TransformBox(turn, directions);

    box = out;
    // Without directions nothing moves: an empty box would make the bounds infinite.
    if (IsEmpty(d2))
        return;
    const float r0 = distances[0], r1 = distances[1];
    for (int c = 0; c < 3; ++c)
    {
        TakeLower(out.min[c], out.min[c] + r1 * d2.min[c]);
        TakeHigher(out.max[c], out.max[c] + r1 * d2.max[c]);
        TakeLower(out.min[c], r0 * d2.min[c]);
        TakeLower(out.min[c], r0 * d2.max[c]);
        TakeHigher(out.max[c], r0 * d2.min[c]);
        TakeHigher(out.max[c], r0 * d2.max[c]);
    }
    box = out;
}
