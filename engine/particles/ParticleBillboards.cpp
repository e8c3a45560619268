#include "engine/particles/ParticleBillboards.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/math/FloatMath.h"
#include "engine/particles/ParticleKernelMath.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/UVModule.h"

namespace
{
constexpr float kEpsilonSquared = 1e-30f;

Vector3f Scaled(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

float Rand01(uint32_t seed, uint32_t addX, uint32_t addY)
{
    const uint32_t x1 = seed * 0x6AB51B9Du + addX;
    uint32_t y1 = seed + addY;
    y1 ^= y1 << 11;
    const uint32_t h = (x1 ^ (x1 >> 19)) ^ (y1 ^ (y1 >> 8));
    return float(h & 0x7FFFFFu) * 1.1920930e-7f;
}

constexpr uint32_t kLanes = 4;

// Three coordinates of four lanes, coordinate by coordinate, so that each step is a loop over the
// lanes of one coordinate.
struct LaneVector
{
    float v[3][kLanes];
};

LaneVector BroadcastLanes(const Vector3f& a)
{
    LaneVector r;
    for (int c = 0; c < 3; ++c)
        std::fill(r.v[c], r.v[c] + kLanes, a[c]);
    return r;
}

// Squared lengths of 1e-30 or less take the fallback.
void NormaliseLanes(LaneVector& a, const Vector3f& fallback)
{
    float length[kLanes];
    bool small[kLanes];
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        const float lengthSquared = a.v[0][k] * a.v[0][k] + a.v[1][k] * a.v[1][k] + a.v[2][k] * a.v[2][k];
        small[k] = lengthSquared <= kEpsilonSquared;
        length[k] = std::sqrt(lengthSquared);
    }
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
            a.v[c][k] = small[k] ? fallback[c] : a.v[c][k] / length[k];
}

LaneVector CrossLanes(const LaneVector& a, const LaneVector& b)
{
    LaneVector r;
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        r.v[0][k] = a.v[1][k] * b.v[2][k] - a.v[2][k] * b.v[1][k];
        r.v[1][k] = a.v[2][k] * b.v[0][k] - a.v[0][k] * b.v[2][k];
        r.v[2][k] = a.v[0][k] * b.v[1][k] - a.v[1][k] * b.v[0][k];
    }
    return r;
}

// The 3x3 part of m times each lane.
LaneVector MultiplyLanes(const Matrix4x4f& matrix, const LaneVector& a)
{
    const float* m = matrix.m_Data;
    LaneVector r;
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
            r.v[c][k] = m[c] * a.v[0][k] + m[4 + c] * a.v[1][k] + m[8 + c] * a.v[2][k];
    return r;
}

// The axes a particle's quad spans, before its own rotation: right, up and the pivot's z.
struct QuadAxes
{
    Vector3f r, u, z;
};

// The same for the four lanes of a block.
struct LaneAxes
{
    LaneVector r, u, z;
};

QuadAxes FixedAxes(const ParticleViewBlock& view, int32_t alignment)
{
    const Vector3f e = view.systemScale;
    QuadAxes axes;
    if (alignment == 1)
        axes = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    else if (alignment == 2 && (view.flags & kParticleViewScaledSimulation) != 0)
        return {view.simulationToWorld.GetAxisX(), view.simulationToWorld.GetAxisY(), view.simulationToWorld.GetAxisZ()};
    else if (alignment == 2)
    {
        const Quaternionf& q = view.systemRotation;
        axes.r = Vector3f(1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y));
        axes.u = Vector3f(2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x));
        axes.z = Vector3f(2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y));
    }
    else
        axes = {view.cameraToWorld.GetAxisX(), view.cameraToWorld.GetAxisY(), view.cameraToWorld.GetAxisZ()};
    return {Scaled(axes.r, e), Scaled(axes.u, e), Scaled(axes.z, e)};
}

// The four corners of each lane's quad and the two corner vectors its normals come from.
struct CornerBlock
{
    LaneVector corner[4];
    LaneVector a, b;
};

// The working values of one block of four particles, one lane per particle (lane k = slot
// first + k); the stages run lane loops over them.
struct ParticleBlock
{
    uint32_t index[kLanes];
    float x[kLanes], y[kLanes], z[kLanes];
    LaneVector velocity;
    float rx[kLanes], ry[kLanes], theta[kLanes];
    float sizeX[kLanes], sizeY[kLanes], age[kLanes];
    uint32_t seed[kLanes];
    ColorRGBA32 color[kLanes];
    float frame[kLanes];
};

// Slots past the count repeat the last particle (or the draw order's last pair). A full block in
// storage order reads four consecutive entries of each array together.
template<bool Rotation3D>
void LoadParticleBlock(ParticleBlock& b, const BillboardInput& input, uint32_t first, float roll)
{
    const ParticleSystemParticles& ps = *input.particles;
    const uint32_t last = input.count - 1;
    const bool consecutive = input.sortOrder == nullptr && first + kLanes <= input.count;
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        const uint32_t slot = std::min(first + k, last);
        b.index[k] = input.sortOrder != nullptr ? input.sortOrder[slot].index : slot;
    }
    auto load = [&](float (&lanes)[kLanes], const float* values) {
        if (consecutive)
            std::memcpy(lanes, values + first, sizeof(lanes));
        else
            for (uint32_t k = 0; k < kLanes; ++k)
                lanes[k] = values[b.index[k]];
    };
    load(b.x, ps.position[0].data());
    load(b.y, ps.position[1].data());
    load(b.z, ps.position[2].data());
    float m[kLanes] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (ps.usesSpeedModifier)
        load(m, ps.speedModifier.data());
    for (int c = 0; c < 3; ++c)
    {
        float animated[kLanes];
        load(b.velocity.v[c], ps.velocity[c].data());
        load(animated, ps.animatedVelocity[c].data());
        for (uint32_t k = 0; k < kLanes; ++k)
            b.velocity.v[c][k] = (b.velocity.v[c][k] + animated[k]) * m[k];
    }
    if constexpr (Rotation3D)
    {
        load(b.rx, ps.rotation[0].data());
        load(b.ry, ps.rotation[1].data());
    }
    else
        std::fill(b.rx, b.rx + kLanes, 0.0f), std::fill(b.ry, b.ry + kLanes, 0.0f);
    load(b.theta, ps.rotation[2].data());
    for (uint32_t k = 0; k < kLanes; ++k)
        b.theta[k] += roll;
    const ParticleFloatArray* sizes = ps.usesCurrentSize ? ps.currentSize : ps.size;
    load(b.sizeX, sizes[0].data());
    if (ps.uses3DSize)
        load(b.sizeY, sizes[1].data());
    else
        std::copy(b.sizeX, b.sizeX + kLanes, b.sizeY);
    load(b.age, ps.agePercent.data());
    if (input.sheetFrames != nullptr)
        load(b.frame, input.sheetFrames);
    else
        std::fill(b.frame, b.frame + kLanes, 0.0f);
    const ColorRGBA32* colors = input.colors != nullptr ? input.colors : ps.color.data();
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        b.seed[k] = ps.randomSeed[b.index[k]];
        b.color[k] = colors[b.index[k]];
    }
}

// The axes of a d, r frame, scaled by the system (u = d × r).
LaneAxes FrameAxes(const ParticleViewBlock& view, const LaneVector& d, const LaneVector& r)
{
    const LaneVector u = CrossLanes(d, r);
    const Vector3f& e = view.systemScale;
    LaneAxes axes;
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
        {
            axes.r.v[c][k] = r.v[c][k] * e.x;
            axes.u.v[c][k] = u.v[c][k] * e.y;
            axes.z.v[c][k] = d.v[c][k] * e.z;
        }
    return axes;
}

// Facing billboards turn to the camera position, kept upright by the camera's up.
LaneAxes CalcFacingCorners(const ParticleViewBlock& view, const LaneVector& p, const Vector3f& cameraPosition, const Vector3f& cameraUp)
{
    LaneVector d;
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
            d.v[c][k] = p.v[c][k] - cameraPosition[c];
    NormaliseLanes(d, Vector3f(0, 0, 1));
    LaneVector r = CrossLanes(BroadcastLanes(cameraUp), d);
    NormaliseLanes(r, Vector3f(1, 0, 0));
    return FrameAxes(view, d, r);
}

// Velocity billboards face along the particle's velocity (simulation space).
LaneAxes CalcVelocityCorners(const ParticleViewBlock& view, const LaneVector& velocity)
{
    LaneVector n = velocity;
    NormaliseLanes(n, Vector3f(0, 0, 1));
    LaneVector side;
    for (uint32_t k = 0; k < kLanes; ++k)
        side.v[0][k] = -n.v[1][k], side.v[1][k] = n.v[0][k], side.v[2][k] = 0.0f;
    LaneVector r = MultiplyLanes(view.simulationToWorld, side);
    NormaliseLanes(r, Vector3f(1, 0, 0));
    LaneVector d = MultiplyLanes(view.simulationToWorld, n);
    NormaliseLanes(d, Vector3f(0, 0, 1));
    return FrameAxes(view, d, r);
}

// Horizontal and vertical quads: two camera-space axes turned by the rotation plus a quarter turn,
// the pivot offset turned by the rotation in the quad's plane.
template<bool Horizontal>
void FlatCornersBlock(const ParticleViewBlock& view, const LaneVector& p, const float (&hX)[kLanes], const float (&hY)[kLanes], const float (&theta)[kLanes],
                      const float (&ox)[kLanes], const float (&oy)[kLanes], const float (&oz)[kLanes], CornerBlock& q)
{
    LaneVector a, b, o;
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        float sa, ca, sn, cs;
        ParticleSinCos(theta[k] + 0.7853982f, sa, ca);
        ParticleSinCos(theta[k], sn, cs);
        for (int c = 0; c < 3; ++c)
        {
            a.v[c][k] = view.axis1[c] * (hX[k] * ca) + view.axis2[c] * (hY[k] * sa);
            b.v[c][k] = view.axis2[c] * (hY[k] * ca) - view.axis1[c] * (hX[k] * sa);
        }
        if constexpr (Horizontal)
            o.v[0][k] = ox[k], o.v[1][k] = oz[k] * cs - oy[k] * sn, o.v[2][k] = oy[k] * cs + oz[k] * sn;
        else
            o.v[0][k] = ox[k] * cs + oy[k] * sn, o.v[1][k] = oy[k] * cs - ox[k] * sn, o.v[2][k] = oz[k];
    }
    // To world space, scaled by the system.
    q.a = MultiplyLanes(view.cameraToWorld, a);
    q.b = MultiplyLanes(view.cameraToWorld, b);
    LaneVector offset = MultiplyLanes(view.cameraToWorld, o);
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
        {
            const float e = view.systemScale[c];
            const float qa = e * q.a.v[c][k], qb = e * q.b.v[c][k], off = e * offset.v[c][k];
            q.a.v[c][k] = qa;
            q.b.v[c][k] = qb;
            q.corner[0].v[c][k] = p.v[c][k] + qa + off;
            q.corner[1].v[c][k] = p.v[c][k] + qb + off;
            q.corner[2].v[c][k] = p.v[c][k] - qa + off;
            q.corner[3].v[c][k] = p.v[c][k] - qb + off;
        }
}

// Stretched quads run from the head along the camera-space velocity to the tail; the width is
// across the line of sight.
template<bool Pivoted>
void StretchedCornersBlock(const ParticleViewBlock& view, const BillboardSettings& settings, const LaneVector& velocity, const float (&sizeY)[kLanes],
                           const LaneVector& p, const float (&hX)[kLanes], CornerBlock& q)
{
    const float* wc = view.worldToCamera.m_Data;
    const float* cw = view.cameraToWorld.m_Data;
    const float sx = view.systemScale.x, sy = view.systemScale.y;
    const Vector3f cameraVelocity = view.cameraVelocity * (settings.cameraVelocityScale * sx);
    const LaneVector vw = MultiplyLanes(view.worldToCamera, MultiplyLanes(view.simulationToWorld, velocity));
    LaneVector h, t;
    float w1[kLanes], w2[kLanes];
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        float pc[3], vc[3];
        for (int c = 0; c < 3; ++c)
        {
            pc[c] = wc[c] * p.v[0][k] + wc[4 + c] * p.v[1][k] + wc[8 + c] * p.v[2][k] + wc[12 + c];
            vc[c] = vw.v[c][k] - cameraVelocity[c];
        }
        const float lengthSquared = vc[0] * vc[0] + vc[1] * vc[1] + vc[2] * vc[2];
        const float iL = lengthSquared <= kEpsilonSquared ? 0.0f : 1.0f / std::sqrt(lengthSquared);
        const float kk = settings.velocityScale + settings.lengthScale * sx * sizeY[k] * iL;
        const float along = 2.0f * settings.pivot.y * sy * sizeY[k] * iL;
        for (int c = 0; c < 3; ++c)
        {
            h.v[c][k] = Pivoted ? pc[c] + vc[c] * along : pc[c];
            t.v[c][k] = h.v[c][k] - vc[c] * kk;
        }
        const float a = h.v[2][k] * t.v[1][k] - h.v[1][k] * t.v[2][k], b = h.v[0][k] * t.v[2][k] - h.v[2][k] * t.v[0][k];
        const float wSquared = a * a + b * b;
        const float wScale = wSquared <= kEpsilonSquared ? 0.0f : hX[k] / std::sqrt(wSquared);
        w1[k] = a * wScale;
        w2[k] = b * wScale;
        if constexpr (Pivoted)
        {
            const float side = 2.0f * settings.pivot.x * sx;
            h.v[0][k] += side * w1[k], h.v[1][k] += side * w2[k];
            t.v[0][k] += side * w1[k], t.v[1][k] += side * w2[k];
        }
    }
    const LaneVector headTurned = MultiplyLanes(view.cameraToWorld, h);
    const LaneVector tailTurned = MultiplyLanes(view.cameraToWorld, t);
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
        {
            const float head = Pivoted ? headTurned.v[c][k] + cw[12 + c] : p.v[c][k];
            const float tail = tailTurned.v[c][k] + cw[12 + c];
            const float w = view.systemScale[c] * (cw[c] * w1[k] + cw[4 + c] * w2[k]);
            q.corner[0].v[c][k] = head + w;
            q.corner[1].v[c][k] = tail + w;
            q.corner[2].v[c][k] = tail - w;
            q.corner[3].v[c][k] = head - w;
            q.a.v[c][k] = w;
            q.b.v[c][k] = tail - head;
        }
}
} // namespace

void ClampBillboardHalfSizes(float sizeX, float sizeY, float minS, float maxS, float agePercent, float& hX, float& hY)
{
    const float m = std::max(std::max(sizeX, sizeY), 1e-6f);
    const float lo = minS >= 0.0f ? std::max(m, minS) * 0.5f : 0.0f;
    const float f = (maxS >= 0.0f ? std::min(lo, maxS * 0.5f) : lo) / m;
    const bool dead = agePercent >= 100.0f;
    hX = dead ? 0.0f : sizeX * f;
    hY = dead ? 0.0f : sizeY * f;
}

void ApplyRandomFlip(const uint32_t (&seed)[4], float flipX, float flipY, int (&table)[4][4], float (&tangentSign)[4])
{
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        const bool fx = flipX > Rand01(seed[k], 0x1B0C434Au, 0x294FB5C7u);
        const bool fy = flipY > Rand01(seed[k], 0x1C2C4FF9u, 0x00D4CB82u);
        // Across x, neighbours swap (j ^ 1); across y, entry j takes entry 3 − j (x ^ 3).
        for (int j = 0; j < 4; ++j)
            table[k][j] = (fx ? j ^ 1 : j) ^ (fy ? 3 : 0);
        tangentSign[k] = fx != fy ? 1.0f : -1.0f;
    }
}

void GridSheetRects(const float (&frame)[4], float frameCount, bool nextFrame, int tilesX, int tilesY, SheetRects& rects)
{
    const float tX = float(std::max(tilesX, 1)), tY = float(std::max(tilesY, 1));
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        const float at = std::isnan(frame[k]) ? 0.0f : frameCount * frame[k];
        const float phi = nextFrame ? at + 1.0f : at;
        const float n = std::floor(phi);
        const float row = std::floor(phi / tX);
        const float col = n - tX * row;
        rects.uLeft[k] = col / tX;
        rects.vBottom[k] = 1.0f - 1.0f / tY - row / tY;
        rects.uRight[k] = rects.uLeft[k] + 1.0f / tX;
        rects.vTop[k] = rects.vBottom[k] + 1.0f / tY;
    }
}

uint32_t SpriteFrameIndex(float frame, float frameCount, uint32_t spriteCount)
{
    const float n = std::floor(frame * frameCount);
    if (spriteCount == 0 || !(n > 0.0f))
        return 0;
    return n >= float(spriteCount - 1) ? spriteCount - 1 : uint32_t(n);
}

namespace
{
float AtanKernel(float t)
{
    const float s = t * t;
    return t * (0.99999946f + s * (-0.33131146f + s * (0.19881524f + s * (-0.13487266f + s * (0.083871357f + s * (-0.037013143f + s * 0.0078625083f))))));
}
} // namespace

float CalcCameraRollAngle(const Quaternionf& q, const Vector3f& d)
{
    const Vector3f up(-d.x * d.y, d.x * d.x + d.z * d.z, -d.y * d.z);
    const float lengthSquared = SqrMagnitude(up);
    if (lengthSquared <= kEpsilonSquared)
        return 0.0f;
    const Vector3f n = up * ReciprocalSqrtEstimate(lengthSquared);
    const Vector3f u(2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x));
    const Vector3f f(2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y));
    const float c = std::clamp(Dot(n, u), -1.0f, 1.0f);
    const float a = c == 0.0f ? 1.5707964f : std::sqrt(1.0f - c * c) / std::fabs(c);
    const float atanA = c == 0.0f ? a : (a > 1.0f ? 1.5707964f - AtanKernel(1.0f / a) : AtanKernel(a));
    const float theta = c < 0.0f ? 3.1415927f - atanA : atanA;
    return Dot(f, Cross(n, u)) < 0.0f ? -theta : theta;
}

bool UsesPivotedBillboards(const Vector3f& pivot, bool uses3DSize, bool spriteSheet)
{
    return SqrMagnitude(pivot) > 1e-5f || uses3DSize || spriteSheet;
}

namespace
{
enum class BillboardShape
{
    Billboard,
    Stretched,
    Horizontal,
    Vertical,
};
enum class BillboardAlignment
{
    Fixed,
    Facing,
    Velocity,
};

// What every form reads, worked out once a call.
struct BillboardSetup
{
    bool spriteSheet, shadow, sheet, nextSheet, flip;
    float roll, t;
    int tilesX, tilesY;
    LaneAxes fixedAxes;
    Vector3f cameraPosition, cameraUp, cameraForward;
};

void SpriteRect(const SpriteUVEntry& sprite, uint32_t k, SheetRects& rects)
{
    rects.uLeft[k] = sprite.uMin, rects.uRight[k] = sprite.uMax, rects.vBottom[k] = sprite.vMin, rects.vTop[k] = sprite.vMax;
}

void WholeTextureRects(SheetRects& rects)
{
    for (uint32_t k = 0; k < kLanes; ++k)
        rects.uLeft[k] = 0.0f, rects.uRight[k] = 1.0f, rects.vBottom[k] = 0.0f, rects.vTop[k] = 1.0f;
}

// The texture rectangles of a block: the first table's (the sprite's, the grid frame's, or the whole
// texture) and, for the custom streams, the next frame's (the whole texture without its channel).
void CalcTextureSheetUVs(const ParticleViewBlock& view, const BillboardInput& input, const BillboardSetup& s, const ParticleBlock& b,
                         const uint32_t (&spriteIndex)[kLanes], bool sprites, SheetRects& first, SheetRects* next)
{
    if (s.sheet && sprites)
        for (uint32_t k = 0; k < kLanes; ++k)
            SpriteRect(input.sprites[spriteIndex[k]], k, first);
    else if (s.sheet && !input.spriteMode)
        GridSheetRects(b.frame, view.sheetFrameCount, false, s.tilesX, s.tilesY, first);
    else
        WholeTextureRects(first);
    if (next == nullptr)
        return;
    if (s.nextSheet && sprites)
        for (uint32_t k = 0; k < kLanes; ++k)
            SpriteRect(input.sprites[spriteIndex[k] + 1 < input.spriteCount ? spriteIndex[k] + 1 : 0], k, *next);
    else if (s.nextSheet && !input.spriteMode)
        GridSheetRects(b.frame, view.sheetFrameCount, true, s.tilesX, s.tilesY, *next);
    else
        WholeTextureRects(*next);
}

// Corner j's (u, v) of lane k's rectangle: c0 top left, c1 top right, c2 bottom right, c3 bottom left.
float RectU(const SheetRects& r, uint32_t k, int j)
{
    return j == 0 || j == 3 ? r.uLeft[k] : r.uRight[k];
}
float RectV(const SheetRects& r, uint32_t k, int j)
{
    return j < 2 ? r.vTop[k] : r.vBottom[k];
}

// Lane k's four vertices, normals bent towards the corners by t, corners through the flip table.
BillboardVertex* WriteBillboardVertices(BillboardVertex* out, const CornerBlock& q, uint32_t k, float t, const ColorRGBA32& color, const SheetRects& uv,
                                        const int (&table)[4])
{
    const Vector3f ah = NormalisedOr(Vector3f(q.a.v[0][k], q.a.v[1][k], q.a.v[2][k]), Vector3f(1, 0, 0));
    const Vector3f bh = NormalisedOr(Vector3f(q.b.v[0][k], q.b.v[1][k], q.b.v[2][k]), Vector3f(0, 1, 0));
    const Vector3f face = Cross(ah, bh) * (1.0f - t);
    const Vector3f normals[4] = {ah * t + face, bh * t + face, face - ah * t, face - bh * t};
    for (int j = 0; j < 4; ++j)
    {
        BillboardVertex& v = *out++;
        v.position = Vector3f(q.corner[j].v[0][k], q.corner[j].v[1][k], q.corner[j].v[2][k]);
        v.normal = normals[j];
        v.color = color;
        v.u = RectU(uv, k, table[j]);
        v.v = RectV(uv, k, table[j]);
    }
    return out;
}

// The custom streams' values of a block: centre, world velocity, tangent with its sign and the next
// sheet frame's corners through the flip table.
void WriteBillboardExtras(BillboardExtras* extras, const ParticleViewBlock& view, const ParticleBlock& b, const LaneVector& p, const CornerBlock& q,
                          const int (&table)[kLanes][4], const float (&tangentSign)[kLanes], const SheetRects& next)
{
    // Mirrored across x, the two top corners swap places for the tangent.
    LaneVector tangent;
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
        {
            const bool mirroredX = table[k][0] == 1 || table[k][0] == 2;
            const float c0 = q.corner[0].v[c][k], c1 = q.corner[1].v[c][k];
            tangent.v[c][k] = mirroredX ? c0 - c1 : c1 - c0;
        }
    NormaliseLanes(tangent, Vector3f(0, 0, 0));
    const LaneVector velocity = MultiplyLanes(view.simulationToWorld, b.velocity);
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        BillboardExtras& extra = extras[k];
        extra.particle = b.index[k];
        extra.centre = Vector3f(p.v[0][k], p.v[1][k], p.v[2][k]);
        extra.velocity = Vector3f(velocity.v[0][k], velocity.v[1][k], velocity.v[2][k]);
        extra.tangent[0] = tangent.v[0][k], extra.tangent[1] = tangent.v[1][k], extra.tangent[2] = tangent.v[2][k], extra.tangent[3] = tangentSign[k];
        for (int j = 0; j < 4; ++j)
            extra.uv2[j][0] = RectU(next, k, table[k][j]), extra.uv2[j][1] = RectV(next, k, table[k][j]);
    }
}

// Billboards of a block, lane by lane in each step: each lane's axes turned by its rotation, then
// the four corners around the centre with the pivot offsets.
template<bool Rotation3D>
void BillboardCornersBlock(const ParticleBlock& b, const LaneAxes& axes, const LaneVector& p, const float (&hX)[kLanes], const float (&hY)[kLanes],
                           const float (&ox)[kLanes], const float (&oy)[kLanes], const float (&oz)[kLanes], CornerBlock& q)
{
    // Weights of the unturned axes in each turned axis: r = g00 R + g10 U + g20 Z and so on.
    float g00[kLanes], g10[kLanes], g20[kLanes], g01[kLanes], g11[kLanes], g21[kLanes], g02[kLanes], g12[kLanes], g22[kLanes];
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        float sc, cc;
        ParticleSinCos(-b.theta[k], sc, cc);
        if constexpr (Rotation3D)
        {
            float sa, ca, sb, cb;
            ParticleSinCos(-b.rx[k], sa, ca);
            ParticleSinCos(-b.ry[k], sb, cb);
            g00[k] = cb * cc + sa * sb * sc, g10[k] = ca * sc, g20[k] = sa * cb * sc - sb * cc;
            g01[k] = sa * sb * cc - cb * sc, g11[k] = ca * cc, g21[k] = sa * cb * cc + sb * sc;
            g02[k] = ca * sb, g12[k] = -sa, g22[k] = ca * cb;
        }
        else
            g00[k] = cc, g10[k] = sc, g01[k] = -sc, g11[k] = cc, g20[k] = g21[k] = g02[k] = g12[k] = 0.0f, g22[k] = 1.0f;
    }
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
        {
            const float R = axes.r.v[c][k], U = axes.u.v[c][k], Z = axes.z.v[c][k];
            float r, u, z;
            if constexpr (Rotation3D)
                r = R * g00[k] + U * g10[k] + Z * g20[k], u = R * g01[k] + U * g11[k] + Z * g21[k], z = R * g02[k] + U * g12[k] + Z * g22[k];
            else
                r = R * g00[k] + U * g10[k], u = U * g11[k] + R * g01[k], z = Z;
            const float centre = p.v[c][k];
            const float base = centre + z * oz[k];
            const float left = r * (ox[k] - hX[k]), right = r * (ox[k] + hX[k]);
            const float top = u * (oy[k] + hY[k]), bottom = u * (oy[k] - hY[k]);
            const float c0 = base + left + top, c1 = base + right + top;
            q.corner[0].v[c][k] = c0;
            q.corner[1].v[c][k] = c1;
            q.corner[2].v[c][k] = base + right + bottom;
            q.corner[3].v[c][k] = base + left + bottom;
            q.a.v[c][k] = c0 - centre;
            q.b.v[c][k] = c1 - centre;
        }
}

// One form: the shape, alignment, rotation kind and pivot group are fixed for the whole loop,
// which walks the particles in blocks of four; the flip, the sheet and the custom streams are
// tested once a block. Only the gathers, the sprite lookups and the vertex writer go lane by lane.
template<BillboardShape Shape, BillboardAlignment Alignment, bool Rotation3D, bool Pivoted>
uint32_t WriteBillboards(BillboardVertex* out, const ParticleViewBlock& view, const BillboardSettings& settings, const BillboardInput& input,
                         const BillboardSetup& s)
{
    const uint32_t slots = (input.count + 3) & ~3u;
    const uint32_t end = input.slotCount != 0 ? std::min(slots, input.firstSlot + input.slotCount) : slots;
    const float* m = view.simulationToWorld.m_Data;
    const Vector3f forward = s.cameraForward;
    const bool sprites = Pivoted && s.spriteSheet;
    for (uint32_t first = input.firstSlot; first < end; first += kLanes)
    {
        ParticleBlock b;
        LoadParticleBlock<Rotation3D>(b, input, first, s.roll);

        // Centres in world space, with the shadow bias scaled by the particle's own size, and
        // depths from the simulation-space position.
        LaneVector p;
        float depth[kLanes];
        for (int c = 0; c < 3; ++c)
            for (uint32_t k = 0; k < kLanes; ++k)
                p.v[c][k] = m[c] * b.x[k] + m[4 + c] * b.y[k] + m[8 + c] * b.z[k] + m[12 + c];
        for (uint32_t k = 0; k < kLanes; ++k)
            depth[k] = view.depthPlane[0] * b.x[k] + view.depthPlane[1] * b.y[k] + view.depthPlane[2] * b.z[k] + view.depthPlane[3];
        if (s.shadow)
            for (int c = 0; c < 3; ++c)
                for (uint32_t k = 0; k < kLanes; ++k)
                    p.v[c][k] = p.v[c][k] + forward[c] * (settings.shadowBias * b.sizeX[k]);

        // The renderer's pivot scales with the particle's size; the sprite's size factors and
        // pivot come after it (a sprite sheet always makes the pivoted group).
        float ox[kLanes] = {}, oy[kLanes] = {}, oz[kLanes] = {};
        if constexpr (Pivoted)
            for (uint32_t k = 0; k < kLanes; ++k)
                ox[k] = settings.pivot.x * b.sizeX[k], oy[k] = settings.pivot.y * b.sizeY[k], oz[k] = settings.pivot.z * b.sizeX[k];
        uint32_t spriteIndex[kLanes] = {};
        if (sprites)
        {
            float widthScale[kLanes], heightScale[kLanes], pivotX[kLanes], pivotY[kLanes];
            for (uint32_t k = 0; k < kLanes; ++k)
            {
                spriteIndex[k] = SpriteFrameIndex(b.frame[k], view.sheetFrameCount, input.spriteCount);
                const SpriteUVEntry& sprite = input.sprites[spriteIndex[k]];
                widthScale[k] = sprite.widthScale, heightScale[k] = sprite.heightScale;
                pivotX[k] = sprite.pivotOffsetX, pivotY[k] = sprite.pivotOffsetY;
            }
            for (uint32_t k = 0; k < kLanes; ++k)
            {
                b.sizeX[k] *= widthScale[k];
                b.sizeY[k] *= heightScale[k];
                if constexpr (Shape != BillboardShape::Stretched)
                {
                    ox[k] += b.sizeX[k] * pivotX[k];
                    oy[k] += b.sizeY[k] * pivotY[k];
                }
            }
        }
        float hX[kLanes], hY[kLanes];
        for (uint32_t k = 0; k < kLanes; ++k)
            ClampBillboardHalfSizes(b.sizeX[k], b.sizeY[k], depth[k] * view.minSlope + view.minOffset, depth[k] * view.maxSlope + view.maxOffset, b.age[k], hX[k],
                                    hY[k]);

        CornerBlock q;
        if constexpr (Shape == BillboardShape::Billboard)
        {
            if constexpr (Alignment == BillboardAlignment::Facing)
                BillboardCornersBlock<Rotation3D>(b, CalcFacingCorners(view, p, s.cameraPosition, s.cameraUp), p, hX, hY, ox, oy, oz, q);
            else if constexpr (Alignment == BillboardAlignment::Velocity)
                BillboardCornersBlock<Rotation3D>(b, CalcVelocityCorners(view, b.velocity), p, hX, hY, ox, oy, oz, q);
            else
                BillboardCornersBlock<Rotation3D>(b, s.fixedAxes, p, hX, hY, ox, oy, oz, q);
        }
        else if constexpr (Shape == BillboardShape::Stretched)
            StretchedCornersBlock<Pivoted>(view, settings, b.velocity, b.sizeY, p, hX, q);
        else
            FlatCornersBlock<Shape == BillboardShape::Horizontal>(view, p, hX, hY, b.theta, ox, oy, oz, q);

        int table[kLanes][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};
        float tangentSign[kLanes] = {-1.0f, -1.0f, -1.0f, -1.0f};
        if (s.flip)
            ApplyRandomFlip(b.seed, settings.flip.x, settings.flip.y, table, tangentSign);
        SheetRects uv, next;
        CalcTextureSheetUVs(view, input, s, b, spriteIndex, sprites, uv, input.extras != nullptr ? &next : nullptr);
        if (input.extras != nullptr)
            WriteBillboardExtras(input.extras + (first - input.firstSlot), view, b, p, q, table, tangentSign, next);
        for (uint32_t k = 0; k < kLanes; ++k)
            out = WriteBillboardVertices(out, q, k, s.t, b.color[k], uv, table[k]);
    }
    return input.firstSlot < end ? (end - input.firstSlot) * 4 : 0;
}

typedef uint32_t (*BillboardForm)(BillboardVertex*, const ParticleViewBlock&, const BillboardSettings&, const BillboardInput&, const BillboardSetup&);

template<bool Pivoted>
BillboardForm ChooseBillboardForm(uint16_t renderMode, bool rotation3D, BillboardAlignment alignment)
{
    constexpr BillboardAlignment kFixed = BillboardAlignment::Fixed, kFacing = BillboardAlignment::Facing, kVelocity = BillboardAlignment::Velocity;
    switch (renderMode)
    {
    case 1: return &WriteBillboards<BillboardShape::Stretched, kFixed, false, Pivoted>;
    case 2: return &WriteBillboards<BillboardShape::Horizontal, kFixed, false, Pivoted>;
    case 3: return &WriteBillboards<BillboardShape::Vertical, kFixed, false, Pivoted>;
    default: break;
    }
    if (rotation3D)
        return alignment == kFacing     ? &WriteBillboards<BillboardShape::Billboard, kFacing, true, Pivoted>
               : alignment == kVelocity ? &WriteBillboards<BillboardShape::Billboard, kVelocity, true, Pivoted>
                                        : &WriteBillboards<BillboardShape::Billboard, kFixed, true, Pivoted>;
    return alignment == kFacing     ? &WriteBillboards<BillboardShape::Billboard, kFacing, false, Pivoted>
           : alignment == kVelocity ? &WriteBillboards<BillboardShape::Billboard, kVelocity, false, Pivoted>
                                    : &WriteBillboards<BillboardShape::Billboard, kFixed, false, Pivoted>;
}
} // namespace

uint32_t GenerateBillboardGeometry(BillboardVertex* out, const ParticleViewBlock& view, const BillboardSettings& settings, const BillboardInput& input)
{
    // Modes past the vertical billboard have no quads: the output stays as it is.
    if (input.count == 0 || input.particles == nullptr || settings.renderMode > 3)
        return 0;
    const ParticleSystemParticles& ps = *input.particles;
    const bool sheetOn = (view.flags & kParticleViewSheetActive) != 0;
    BillboardSetup s;
    s.spriteSheet = sheetOn && input.spriteMode && input.sprites != nullptr && input.spriteCount != 0;
    s.shadow = (view.flags & kParticleViewShadowCaster) != 0;
    const int32_t alignment = settings.renderAlignment == 3 && s.shadow ? 0 : settings.renderAlignment;
    const bool rollAdded = settings.renderMode == 0 && !settings.allowRoll && (settings.renderAlignment == 0 || settings.renderAlignment == 3);
    s.roll = rollAdded ? settings.rollAngle : 0.0f;
    const QuadAxes fixedAxes = FixedAxes(view, alignment);
    s.fixedAxes = {BroadcastLanes(fixedAxes.r), BroadcastLanes(fixedAxes.u), BroadcastLanes(fixedAxes.z)};
    s.cameraPosition = view.cameraToWorld.GetPosition();
    s.cameraUp = view.cameraToWorld.GetAxisY();
    s.cameraForward = view.cameraToWorld.GetAxisZ();
    s.sheet = sheetOn && ((view.flags >> kParticleViewUVChannelShift) & 1u) != 0;
    s.nextSheet = sheetOn && ((view.flags >> kParticleViewUVChannelShift) & 2u) != 0;
    s.tilesX = int(view.flags & kParticleViewTilesXMask);
    s.tilesY = int((view.flags >> kParticleViewTilesYShift) & kParticleViewTilesYMask);
    s.flip = (view.flags & kParticleViewFlipActive) != 0;
    s.t = view.normalBend;
    const BillboardAlignment alignmentClass = alignment == 3 ? BillboardAlignment::Facing
                                              : alignment == 4 ? BillboardAlignment::Velocity
                                                               : BillboardAlignment::Fixed;
    const BillboardForm form = UsesPivotedBillboards(settings.pivot, ps.uses3DSize, s.spriteSheet)
                                   ? ChooseBillboardForm<true>(settings.renderMode, ps.uses3DRotation, alignmentClass)
                                   : ChooseBillboardForm<false>(settings.renderMode, ps.uses3DRotation, alignmentClass);
    return form(out, view, settings, input, s);
}
