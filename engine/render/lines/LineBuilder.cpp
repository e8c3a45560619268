#include "engine/render/lines/LineBuilder.h"
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/text/StringFormat.h"

namespace
{
constexpr float kDegenerateSqr = 1e-6f;

Vector2f Normalize2D(const Vector2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vector2f(v.x / length, v.y / length) : v;
}

float SqrLength(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

Vector2f Rotate(const Vector2f& v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Vector2f(v.x * c - v.y * s, v.x * s + v.y * c);
}

float Clamp(float v, float low, float high)
{
    return v < low ? low : (v > high ? high : v);
}

// Keeps a component's magnitude at least 0.01 so a point at the origin still gives a side.
float AwayFromZero(float v)
{
    return std::fabs(v) >= 0.01f ? v : (v < 0.0f ? -0.01f : 0.01f);
}

Vector3f XYZ(const Vector4f& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Writes the vertices of one build in the plain or the lit format.
struct Emitter
{
    const Matrix4x4f& fromBuildSpace;
    LineVertex* plain;
    LineLitVertex* lit;
    ColorRGBA32 color;
    float u = 0.0f;

    void Emit(const Vector2f& xy, float z, float v, const Vector2f& side)
    {
        const Vector3f position(xy.x, xy.y, z);
        if (lit != nullptr)
            LineBuilder::WriteLitVertex(lit, fromBuildSpace, position, color, u, side, v);
        else
            LineBuilder::WriteVertex(plain, fromBuildSpace, position, color, u, v);
    }
};
}

LineBuilder::Scratch::Scratch(size_t count, bool loop_) : pointCount(loop_ ? count + 2 : count), inputCount(count), loop(loop_), block(kMemTempAlloc)
{
    const size_t e = pointCount;
    const size_t bytes = e * sizeof(Vector4f) + 2 * e * sizeof(float) + e * sizeof(Vector2f) + (e > 2 ? e - 2 : 0) * sizeof(Vector2f);
    block.resize_initialized(bytes, 0);
    uint8_t* cursor = block.data();
    position = reinterpret_cast<Vector4f*>(cursor);
    cursor += e * sizeof(Vector4f);
    side = reinterpret_cast<Vector2f*>(cursor);
    cursor += e * sizeof(Vector2f);
    miter = reinterpret_cast<Vector2f*>(cursor);
    cursor += (e > 2 ? e - 2 : 0) * sizeof(Vector2f);
    segmentLength = reinterpret_cast<float*>(cursor);
    cursor += e * sizeof(float);
    screenRatio = reinterpret_cast<float*>(cursor);
}

size_t LineBuilder::CountVertices(size_t count, bool loop, int32_t cornerVertices, int32_t capVertices)
{
    const size_t corners = cornerVertices > 0 ? size_t(cornerVertices) : 0;
    if (count < 2)
        return 0;
    if (loop)
        return 2 + (count - 1) * 2 * (corners + 1);
    size_t vertices = 2 * count + 2 * corners * (count - 2);
    if (capVertices > 0)
        vertices += 4 * size_t(capVertices) + 8;
    return vertices;
}

float LineBuilder::PreparePoints(Scratch& scratch, const Matrix4x4f& toBuildSpace, const Vector3f* points, float widthMultiplier)
{
    const size_t e = scratch.pointCount;
    const size_t count = scratch.inputCount;
    Vector4f* position = scratch.position;
    if (!scratch.loop)
    {
        for (size_t k = 0; k < count; ++k)
            position[k] = Vector4f(toBuildSpace.MultiplyPoint3(points[k]), 1.0f);
    }
    else
    {
        for (size_t k = 1; k < count; ++k)
            position[k] = Vector4f(toBuildSpace.MultiplyPoint3(points[k - 1]), 1.0f);
        position[0] = position[count - 1];
        position[count] = position[1];
        position[count + 1] = position[2];
    }

    float total = 0.0f;
    bool hasGoodDirection = false;
    Vector3f lastGoodDirection(1.0f, 0.0f, 0.0f);
    bool hasGoodSide = false;
    Vector2f lastGoodSide(1.0f, 0.0f);
    for (size_t k = 0; k < e; ++k)
    {
        const size_t j = k > 1 ? k : 1;
        Vector3f d = XYZ(position[j - 1]) - XYZ(position[j]);
        const float length = Magnitude(d);
        const bool counted = scratch.loop ? (k >= 2 && k < e - 1) : k != 0;
        scratch.segmentLength[k] = counted ? length : 0.0f;
        total += counted ? length : 0.0f;
        scratch.screenRatio[k] = std::sqrt(d.x * d.x + d.y * d.y) / (2.0f * widthMultiplier);

        if (Dot(d, d) < kDegenerateSqr)
        {
            const Vector3f next = j < e - 1 ? XYZ(position[j]) - XYZ(position[j + 1]) : Vector3f();
            if (j < e - 1 && Dot(next, next) >= kDegenerateSqr)
            {
                d = next;
                lastGoodDirection = next;
                hasGoodDirection = true;
            }
            else
                d = hasGoodDirection ? lastGoodDirection : Vector3f(1.0f, 0.0f, 0.0f);
        }
        else
        {
            lastGoodDirection = d;
            hasGoodDirection = true;
        }

        Vector2f side;
        if (scratch.alignment == 0)
        {
            const Vector4f& p = position[k];
            const Vector3f c = Cross(Vector3f(AwayFromZero(p.x), AwayFromZero(p.y), AwayFromZero(p.z)), d);
            side = Vector2f(c.x, c.y);
        }
        else
            side = Vector2f(d.y, -d.x);
        // A segment along the view ray (or along z in the plane) has no side of its own.
        if (SqrLength(side) > 1e-12f)
        {
            side = Normalize2D(side);
            lastGoodSide = side;
            hasGoodSide = true;
        }
        else
            side = hasGoodSide ? lastGoodSide : Vector2f(1.0f, 0.0f);
        scratch.side[k] = side;

        if (k >= 1 && length < 2.0f * widthMultiplier && (!scratch.loop || k + 2 < e))
        {
            const Vector2f a = scratch.side[k - 1], b = scratch.side[k];
            const Vector2f m = (a + b) * 0.5f;
            const float f = 2.0f * (scratch.screenRatio[k] - 0.5f > 0.0f ? scratch.screenRatio[k] - 0.5f : 0.0f);
            const Vector2f newA = m + (a - m) * f, newB = m + (b - m) * f;
            if (SqrLength(newA) > 1e-30f)
                scratch.side[k - 1] = Normalize2D(newA);
            if (SqrLength(newB) > 1e-30f)
                scratch.side[k] = Normalize2D(newB);
        }
    }

    for (size_t k = 0; e > 2 && k < e - 2; ++k)
    {
        const Vector2f s = scratch.side[k + 1], t = scratch.side[k + 2];
        const float r = Clamp(scratch.screenRatio[k], 0.0f, 1.0f);
        const float a = Clamp(-s.x / s.y, -1e5f, 1e5f);
        const float b = Clamp(-t.x / t.y, -1e5f, 1e5f);
        Vector2f miter;
        if (!(std::fabs(a - b) >= 1e-5f))
            miter = -s;
        else
        {
            const float c1 = -s.y + a * s.x;
            const float c2 = -t.y + b * t.x;
            const float x = (c2 - c1) / (a - b);
            const Vector2f intersection(x, c1 + a * x);
            // Fades to -s where the two sides nearly coincide or nearly oppose (a hairpin).
            const float w = std::fmin(Clamp(SqrLength(t - s) * 50.0f, 0.0f, 1.0f), Clamp(SqrLength(t + s) * 50.0f, 0.0f, 1.0f));
            miter = (intersection + s) * w - s;
        }
        const float limit = 3.0f * r > 1.0f ? 3.0f * r : 1.0f;
        const float miterLength = std::sqrt(SqrLength(miter));
        if (miterLength > limit)
            miter = miter * (limit / miterLength);
        scratch.miter[k] = miter;
    }
    return total > 1e-6f ? total : 1e-6f;
}

void LineBuilder::WriteVertex(LineVertex*& cursor, const Matrix4x4f& fromBuildSpace, const Vector3f& position, ColorRGBA32 color, float u, float v)
{
    cursor->position = fromBuildSpace.MultiplyPoint3(position);
    cursor->color = color;
    cursor->uv = Vector2f(u, v);
    ++cursor;
}

void LineBuilder::WriteLitVertex(LineLitVertex*& cursor, const Matrix4x4f& fromBuildSpace, const Vector3f& position, ColorRGBA32 color, float u,
                                 const Vector2f& side, float v)
{
    cursor->position = fromBuildSpace.MultiplyPoint3(position);
    cursor->normal = fromBuildSpace.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    cursor->tangent = Vector4f(fromBuildSpace.MultiplyVector3(Vector3f(side.y, -side.x, 0.0f)), 1.0f);
    cursor->color = color;
    cursor->uv = Vector2f(u, v);
    ++cursor;
}

size_t LineBuilder::Build(void* destination, size_t capacity, const LineParameters& params, const Matrix4x4f& toBuildSpace,
                          const Matrix4x4f& fromBuildSpace, const Vector3f* points, const float* widthScales, size_t count, bool loop,
                          float depthBiasFactor)
{
    if (destination == nullptr || count < 2 || (loop && count < 3))
        return 0;
    const size_t needed = CountVertices(count, loop, params.numCornerVertices, params.numCapVertices);
    if (needed > capacity)
    {
        core::string message = FormatString("Line needs %zu vertices but its vertex buffer holds %zu; nothing is built.", needed, capacity);
        ErrorString(message.c_str());
        return 0;
    }

    Scratch scratch(count, loop);
    scratch.alignment = params.alignment;
    const float total = PreparePoints(scratch, toBuildSpace, points, params.widthMultiplier);
    const size_t e = scratch.pointCount;
    const size_t last = e - 1;
    const int32_t corners = params.numCornerVertices;
    const int32_t caps = params.numCapVertices;
    const bool perSegment = params.textureMode == 2 || params.textureMode == 3;
    const float uScale = params.textureMode == 1 ? total : (params.textureMode == 3 ? float(e - 1) : 1.0f);

    Emitter out{fromBuildSpace, params.generateLightingData ? nullptr : static_cast<LineVertex*>(destination),
                params.generateLightingData ? static_cast<LineLitVertex*>(destination) : nullptr, ColorRGBA32()};

    float travelled = 0.0f;
    for (size_t k = 0; k <= (loop ? count : count - 1); ++k)
    {
        travelled += scratch.segmentLength[k];
        if (loop && k == 0)
            continue;
        const float t = perSegment ? float(k) / float(e - 1) : travelled / total;
        const float c = Clamp(t, 0.0f, 1.0f);
        const size_t visit = loop ? k - 1 : k;
        const float width = params.widthCurve.Evaluate(c) * params.widthMultiplier * (widthScales != nullptr ? widthScales[visit] : 1.0f);
        Vector4f& point = scratch.position[k];
        point.z += width * depthBiasFactor;
        const float h = width * 0.5f;
        const Vector2f p(point.x, point.y);
        out.color = ColorRGBA32(params.colorGradient.Evaluate(c));
        out.u = t * uScale;

        const bool interior = k > 0 && k < last;
        if (interior && corners > 0)
        {
            const Vector2f from = scratch.side[k], to = scratch.side[k + 1];
            const float theta = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
            float sigma = theta >= 0.0f ? -1.0f : 1.0f;
            if (point.z > 0.0f)
                sigma = -sigma;
            const Vector2f pivot = p + scratch.miter[k - 1] * (sigma * h);
            // The first visited joint of a loop emits only its last spoke; the loop closes there.
            for (int32_t i = (loop && k == 1) ? corners : 0; i <= corners; ++i)
            {
                const Vector2f rim = pivot + Rotate(from, theta * float(i) / float(corners)) * (sigma * width);
                if (sigma * width < 0.0f)
                {
                    out.Emit(rim, point.z, 1.0f, pivot - rim);
                    out.Emit(pivot, point.z, 0.0f, pivot - rim);
                }
                else
                {
                    out.Emit(pivot, point.z, 1.0f, rim - pivot);
                    out.Emit(rim, point.z, 0.0f, rim - pivot);
                }
            }
        }
        else if (interior)
        {
            const Vector2f offset = scratch.miter[k - 1] * h;
            const Vector2f side = scratch.side[k + 1 < last ? k + 1 : last];
            out.Emit(p + offset, point.z, 1.0f, side);
            out.Emit(p - offset, point.z, 0.0f, side);
        }
        else
        {
            const Vector2f s = scratch.side[k + 1 < last ? k + 1 : last];
            const bool isEnd = k == last;
            auto emitCap = [&] {
                const bool forward = isEnd == (point.z > 0.0f);
                const float step = (forward ? 1.0f : -1.0f) * kPI / float(caps + 1);
                for (int32_t i = 0; i <= caps + 1; ++i)
                {
                    const Vector2f rim = p + Rotate(s, float(i) * step) * h;
                    const float v = float(i) / float(caps + 1);
                    if (forward)
                    {
                        out.Emit(rim, point.z, v, s);
                        out.Emit(p, point.z, 0.5f, s);
                    }
                    else
                    {
                        out.Emit(p, point.z, 0.5f, s);
                        out.Emit(rim, point.z, v, s);
                    }
                }
            };
            if (caps > 0 && !isEnd)
                emitCap();
            out.Emit(p - s * h, point.z, 1.0f, s);
            out.Emit(p + s * h, point.z, 0.0f, s);
            if (caps > 0 && isEnd)
                emitCap();
        }
    }
    return params.generateLightingData ? size_t(out.lit - static_cast<LineLitVertex*>(destination))
                                       : size_t(out.plain - static_cast<LineVertex*>(destination));
}
