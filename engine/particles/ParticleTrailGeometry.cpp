#include "engine/particles/ParticleTrailGeometry.h"
#include "engine/particles/ParticleMeshGeometry.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include "engine/core/memory/TempAllocScope.h"
#include "engine/particles/ParticleSystemModules.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleVertexStreams.h"
#include "engine/particles/TrailModule.h"
#include "engine/render/lines/LineBuilder.h"

namespace
{
constexpr uint32_t kWidthRandomOffset = uint32_t(-19123109);
constexpr uint32_t kLifetimeColorRandomOffset = 1494990940u;
constexpr uint32_t kTrailColorRandomOffset = 1827843104u;

// Per-particle values of a strip's points.
struct TrailParticle
{
    float widthFactor = 1.0f;
    float widthRandom = 0.0f;
    float trailColorRandom = 0.0f;
    ColorRGBA32 color{255, 255, 255, 255};
};

uint8_t TintByte(uint32_t a, uint32_t b)
{
    return uint8_t((a * (b + 1u)) >> 8);
}
ColorRGBA32 Tint(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return ColorRGBA32(TintByte(a.r, b.r), TintByte(a.g, b.g), TintByte(a.b, b.b), TintByte(a.a, b.a));
}

// The particle's colour as it is drawn: through colour over lifetime, then colour by speed.
ColorRGBA32 InheritedColor(const TrailGeometryInput& input, size_t p)
{
    const ParticleSystemParticles& particles = *input.particles;
    ColorRGBA32 color = particles.color[p];
    const ParticleSystemModules* modules = input.modules;
    if (modules == nullptr || (!modules->color.enabled && !modules->colorBySpeed.enabled))
        return color;
    ManagedParticleRecord record;
    particles.ExportParticles(&record, 1, p);
    if (modules->color.enabled)
        modules->color.EvaluateParticleColor(record, color);
    if (modules->colorBySpeed.enabled)
        modules->colorBySpeed.ApplyToParticle(record, color);
    return color;
}

TrailParticle EvaluateTrailParticle(const TrailGeometryInput& input, size_t p, float widthScale)
{
    const ParticleSystemParticles& particles = *input.particles;
    const TrailModule& trail = *input.trail;
    TrailParticle out;
    float a = 1.0f;
    if (trail.sizeAffectsWidth)
    {
        const ParticleFloatArray(&sizes)[3] = particles.usesCurrentSize ? particles.currentSize : particles.size;
        a = sizes[0][p];
        if (particles.uses3DSize)
            a = input.meshMode ? std::cbrt(sizes[0][p] * sizes[1][p] * sizes[2][p]) : std::sqrt(sizes[0][p] * sizes[1][p]);
    }
    out.widthFactor = widthScale * a;
    const uint32_t seed = particles.randomSeed[p];
    out.widthRandom = ParticleStreamRandom(seed + kWidthRandomOffset);
    out.trailColorRandom = ParticleStreamRandom(seed + kTrailColorRandomOffset);
    if (trail.inheritParticleColor)
        out.color = InheritedColor(input, p);
    const float age = std::clamp(particles.agePercent[p] * 0.01f, 0.0f, 1.0f);
    out.color = Tint(trail.colorOverLifetime.Evaluate(age, ParticleStreamRandom(seed + kLifetimeColorRandomOffset)), out.color);
    return out;
}

// The vertices of point j of the polyline's strip, from its camera-space point and side: an inner
// point gives point - k (v 1) then point + k (v 0); the first point repeats its +k vertex, the last
// its -k vertex, so a strip of c points writes 2c + 2 vertices.
template<bool Lit>
void WriteTrailVertices(size_t j, uint8_t*& cursor, const Matrix4x4f& cameraToWorld, const LineBuilder::Scratch& polyline, float w, float u,
                        ColorRGBA32 color)
{
    const size_t c = polyline.pointCount;
    using Vertex = std::conditional_t<Lit, LineLitVertex, LineVertex>;
    Vertex* out = reinterpret_cast<Vertex*>(cursor);
    const Vector4f& p4 = polyline.position[j];
    const Vector3f point(p4.x, p4.y, p4.z);
    const bool end = j == 0 || j == c - 1;
    const Vector2f side = end ? polyline.side[j] : polyline.miter[j - 1];
    const Vector3f k(side.x * w * 0.5f, side.y * w * 0.5f, 0.0f);
    const Vector3f first = end ? point + k : point - k;
    const Vector3f second = end ? point - k : point + k;
    const auto write = [&](const Vector3f& position, float v)
    {
        if constexpr (Lit)
            LineBuilder::WriteLitVertex(out, cameraToWorld, position, color, u, side, v);
        else
            LineBuilder::WriteVertex(out, cameraToWorld, position, color, u, v);
    };
    write(first, 1.0f);
    if (j == 0)
        write(first, 1.0f);
    write(second, 0.0f);
    if (j == c - 1)
        write(second, 0.0f);
    cursor = reinterpret_cast<uint8_t*>(out);
}

// Writes one strip of points through the call's polyline record; values[k] belongs to point k.
// Returns the vertices written.
template<bool Lit>
size_t WriteStrip(const TrailGeometryInput& input, LineBuilder::Scratch& polyline, const Vector3f* points, const TrailParticle* values, size_t c,
                  float widthMultiplier, uint8_t* out)
{
    const TrailModule& trail = *input.trail;
    polyline.SetCount(c);
    const float length = LineBuilder::PreparePoints(polyline, input.pointsToCamera, points, widthMultiplier);
    float along = 0.0f;
    for (size_t j = 0; j < c; ++j)
    {
        along += polyline.segmentLength[j];
        float t;
        if (trail.textureMode >= 2)
            t = float(j) / float(c - 1);
        else
            t = length > 1e-6f ? along / length : 0.0f;
        float u = t;
        if (trail.textureMode == 1)
            u = t * length;
        else if (trail.textureMode == 3)
            u = float(j);
        const float clamped = std::clamp(t, 0.0f, 1.0f);
        const float w = trail.widthOverTrail.Evaluate(clamped, values[j].widthRandom) * values[j].widthFactor;
        const ColorRGBA32 color = Tint(trail.colorOverTrail.Evaluate(clamped, values[j].trailColorRandom), values[j].color);
        polyline.position[j].z += input.shadowBias * w;
        WriteTrailVertices<Lit>(j, out, input.cameraToWorld, polyline, w, u, color);
    }
    return 2 * c + 2;
}

float AgeKey(const ParticleSystemParticles& particles, size_t p)
{
    return particles.agePercent[p] / particles.invStartLifetime[p];
}
} // namespace

size_t CountTrailVertices(const TrailModule& trail, const ParticleSystemParticles& particles)
{
    if (!trail.enabled)
        return 0;
    const uint64_t n = particles.GetParticleCount();
    if (trail.mode == kTrailModeRibbon)
    {
        const uint64_t m = std::min<uint64_t>(n, uint64_t(std::max(trail.ribbonCount, 1)));
        uint64_t c = 2 * n + 2 * m;
        if (trail.attachRibbonsToTransform)
            c += 2 * m;
        if (trail.splitSubEmitterRibbons)
        {
            // Every split run of an attached ribbon adds an end point: one-particle runs need 6n.
            c *= 2;
            if (trail.attachRibbonsToTransform)
                c = std::max(c, 6 * n);
        }
        return size_t(c);
    }
    if (!particles.usesTrailHistory)
        return 0;
    uint64_t c = 0;
    const size_t tracked = std::min<size_t>(n, particles.trailHistory.GetTrackedParticles());
    for (size_t i = 0; i < tracked; ++i)
    {
        const int64_t p = particles.trailHistory.GetPointCount(i);
        if (p > 0)
            c += uint64_t(2 * p + 4);
    }
    return size_t(c);
}

namespace
{
template<bool Lit>
size_t GenerateTrailStrips(const TrailGeometryInput& input, uint8_t* out, size_t vertexCount)
{
    const ParticleSystemParticles& particles = *input.particles;
    const TrailModule& trail = *input.trail;
    const size_t stride = Lit ? sizeof(LineLitVertex) : sizeof(LineVertex);
    size_t written = 0;
    const auto fits = [&](size_t c) { return written + 2 * c + 2 <= vertexCount; };
    const float s = std::pow(std::fabs(input.systemScale.x * input.systemScale.y * input.systemScale.z), 0.33333334f);
    const size_t n = particles.GetParticleCount();
    const bool ribbon = trail.mode == kTrailModeRibbon;
    if (!ribbon && !particles.usesTrailHistory)
        return 0;

    // One polyline record and one point buffer for the longest strip of the call; small buffers
    // stay on the stack.
    size_t longest = n + (trail.attachRibbonsToTransform ? 1 : 0);
    if (!ribbon)
    {
        longest = 0;
        const size_t tracked = std::min(n, particles.trailHistory.GetTrackedParticles());
        for (size_t p = 0; p < tracked; ++p)
            longest = std::max(longest, size_t(std::max<int64_t>(particles.trailHistory.GetPointCount(p), 0)));
        longest += 1;
    }
    TempAllocScope pointBlock(longest * sizeof(Vector3f), alignof(Vector3f));
    TempAllocScope valueBlock(longest * sizeof(TrailParticle), alignof(TrailParticle));
    Vector3f* points = pointBlock.Get<Vector3f>();
    TrailParticle* values = valueBlock.Get<TrailParticle>();
    LineBuilder::Scratch polyline(longest, false);

    if (ribbon)
    {
        const bool split = trail.splitSubEmitterRibbons && particles.usesRibbonGroup;
        TempAllocScope entryBlock(n * sizeof(GeometrySortKey), alignof(GeometrySortKey));
        GeometrySortKey* entries = entryBlock.Get<GeometrySortKey>();
        for (size_t p = 0; p < n; ++p)
        {
            const float age = AgeKey(particles, p);
            uint32_t low;
            std::memcpy(&low, &age, sizeof(low));
            const uint64_t high = split ? particles.ribbonGroup[p] : 0;
            entries[p] = GeometrySortKey{uint32_t(p), high << 32 | low};
        }
        SortGeometryKeysDescending(entries, n);
        const size_t ribbons = size_t(std::max(trail.ribbonCount, 1));
        const float widthMultiplier = s * input.sizeScale * trail.widthOverTrail.GetScalar();
        const Vector3f anchor = input.worldPoints ? input.systemMatrix.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        for (size_t r = 0; r < ribbons && r < n; ++r)
        {
            size_t e = r;
            while (e < n)
            {
                size_t c = 0;
                const uint64_t group = entries[e].key >> 32;
                for (; e < n && (!split || (entries[e].key >> 32) == group); e += ribbons)
                {
                    const uint32_t p = entries[e].index;
                    points[c] = Vector3f(particles.position[0][p], particles.position[1][p], particles.position[2][p]);
                    values[c++] = EvaluateTrailParticle(input, p, 1.0f);
                }
                if (trail.attachRibbonsToTransform)
                {
                    points[c] = anchor;
                    values[c] = values[c - 1];
                    ++c;
                }
                if (!fits(c))
                    continue;
                if (c >= 2)
                    WriteStrip<Lit>(input, polyline, points, values, c, widthMultiplier, out + written * stride);
                else
                    std::memset(out + written * stride, 0, (2 * c + 2) * stride);
                written += 2 * c + 2;
            }
        }
        return written;
    }
    const TrailHistory& history = particles.trailHistory;
    const size_t tracked = std::min(n, history.GetTrackedParticles());
    for (size_t p = 0; p < tracked; ++p)
    {
        const int64_t h = history.GetPointCount(p);
        if (h < 1 || !fits(size_t(h) + 1))
            continue;
        size_t c = 0;
        Vector3f head(particles.position[0][p], particles.position[1][p], particles.position[2][p]);
        if (input.worldPoints)
            head = particles.agePercent[p] > 100.0f ? history.GetPoint(p, h - 1).position : input.systemMatrix.MultiplyPoint3(head);
        points[c++] = head;
        for (int64_t k = h - 1; k >= 0; --k)
            points[c++] = history.GetPoint(p, k).position;
        if (h >= 2)
        {
            const float T = trail.trailTime - trail.GetTrailLifetime(particles, p);
            const float ta = history.GetPoint(p, 0).time, tb = history.GetPoint(p, 1).time;
            // Equal stamps leave the oldest point where it is.
            const float f = tb != ta ? std::clamp((T - ta) / (tb - ta), 0.0f, 1.0f) : 0.0f;
            Vector3f& oldest = points[c - 1];
            oldest = oldest + (points[c - 2] - oldest) * f;
        }
        const TrailParticle value = EvaluateTrailParticle(input, p, s);
        std::fill(values, values + c, value);
        written += WriteStrip<Lit>(input, polyline, points, values, c, value.widthFactor, out + written * stride);
    }
    return written;
}
} // namespace

size_t GenerateTrailGeometry(const TrailGeometryInput& input, void* output, size_t vertexCount)
{
    const bool lit = input.trail->generateLightingData;
    uint8_t* out = static_cast<uint8_t*>(output);
    const size_t written = lit ? GenerateTrailStrips<true>(input, out, vertexCount) : GenerateTrailStrips<false>(input, out, vertexCount);
    const size_t stride = lit ? sizeof(LineLitVertex) : sizeof(LineVertex);
    if (written < vertexCount)
        std::memset(out + written * stride, 0, (vertexCount - written) * stride);
    return written;
}
