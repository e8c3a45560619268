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

// The axes a particle's quad spans, before its own rotation: right, up and the pivot's z.
struct QuadAxes
{
    Vector3f r, u, z;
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

struct Corners
{
    Vector3f c[4];
    Vector3f a, b; // the two corner vectors the normals come from
};

constexpr uint32_t kLanes = 4;

// The working values of one block of four particles, one lane per particle (lane k = slot
// first + k); the stages run lane loops over them.
struct ParticleBlock
{
    uint32_t index[kLanes];
    float x[kLanes], y[kLanes], z[kLanes];
    float vx[kLanes], vy[kLanes], vz[kLanes];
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
    float ax[kLanes], ay[kLanes], az[kLanes];
    load(b.vx, ps.velocity[0].data());
    load(b.vy, ps.velocity[1].data());
    load(b.vz, ps.velocity[2].data());
    load(ax, ps.animatedVelocity[0].data());
    load(ay, ps.animatedVelocity[1].data());
    load(az, ps.animatedVelocity[2].data());
    float m[kLanes] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (ps.usesSpeedModifier)
        load(m, ps.speedModifier.data());
    for (uint32_t k = 0; k < kLanes; ++k)
    {
        b.vx[k] = (b.vx[k] + ax[k]) * m[k];
        b.vy[k] = (b.vy[k] + ay[k]) * m[k];
        b.vz[k] = (b.vz[k] + az[k]) * m[k];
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
QuadAxes FrameAxes(const ParticleViewBlock& view, const Vector3f& d, const Vector3f& r)
{
    const Vector3f u = Cross(d, r);
    return {r * view.systemScale.x, u * view.systemScale.y, d * view.systemScale.z};
}

// Facing billboards turn to the camera position, kept upright by the camera's up.
QuadAxes CalcFacingCorners(const ParticleViewBlock& view, const Vector3f& p, const Vector3f& cameraPosition, const Vector3f& cameraUp)
{
    const Vector3f d = NormalisedOr(p - cameraPosition, Vector3f(0, 0, 1));
    return FrameAxes(view, d, NormalisedOr(Cross(cameraUp, d), Vector3f(1, 0, 0)));
}

// Velocity billboards face along the particle's velocity (simulation space).
QuadAxes CalcVelocityCorners(const ParticleViewBlock& view, const Vector3f& velocity)
{
    const Vector3f nv = NormalisedOr(velocity, Vector3f(0, 0, 1));
    const Vector3f r = NormalisedOr(view.simulationToWorld.MultiplyVector3(Vector3f(-nv.y, nv.x, 0.0f)), Vector3f(1, 0, 0));
    return FrameAxes(view, NormalisedOr(view.simulationToWorld.MultiplyVector3(nv), Vector3f(0, 0, 1)), r);
}

// Horizontal and vertical quads: two camera-space axes turned by the rotation plus a quarter turn.
Corners FlatCorners(const ParticleViewBlock& view, const Vector3f& p, float hX, float hY, float theta, const Vector3f& o)
{
    const Matrix4x4f& cw = view.cameraToWorld;
    auto e = [&](const Vector3f& x) { return Scaled(view.systemScale, cw.MultiplyVector3(x)); };
    float sa, ca;
    ParticleSinCos(theta + 0.7853982f, sa, ca);
    const Vector3f a = view.axis1 * (hX * ca) + view.axis2 * (hY * sa);
    const Vector3f b = view.axis2 * (hY * ca) - view.axis1 * (hX * sa);
    const Vector3f offset = e(o);
    Corners q;
    q.a = e(a);
    q.b = e(b);
    q.c[0] = p + q.a + offset;
    q.c[1] = p + q.b + offset;
    q.c[2] = p - q.a + offset;
    q.c[3] = p - q.b + offset;
    return q;
}

template<bool pivoted>
Corners StretchedCorners(const ParticleViewBlock& view, const BillboardSettings& settings, const Vector3f& velocity, float sizeY, const Vector3f& p, float hX)
{
    const Matrix4x4f& wc = view.worldToCamera;
    const Matrix4x4f& cw = view.cameraToWorld;
    const float sx = view.systemScale.x, sy = view.systemScale.y;
    const Vector3f cameraPosition = cw.GetPosition();
    const Vector3f pc = wc.MultiplyPoint3(p);
    const Vector3f vc = wc.MultiplyVector3(view.simulationToWorld.MultiplyVector3(velocity)) - view.cameraVelocity * (settings.cameraVelocityScale * sx);
    const float lengthSquared = Dot(vc, vc);
    const float iL = lengthSquared <= kEpsilonSquared ? 0.0f : 1.0f / std::sqrt(lengthSquared);
    const float kk = settings.velocityScale + settings.lengthScale * sx * sizeY * iL;
    Vector3f h = pivoted ? pc + vc * (2.0f * settings.pivot.y * sy * sizeY * iL) : pc;
    Vector3f t = h - vc * kk;
    float w1 = h.z * t.y - h.y * t.z, w2 = h.x * t.z - h.z * t.x;
    const float wSquared = w1 * w1 + w2 * w2;
    const float wScale = wSquared <= kEpsilonSquared ? 0.0f : hX / std::sqrt(wSquared);
    w1 *= wScale;
    w2 *= wScale;
    if (pivoted)
    {
        const float side = 2.0f * settings.pivot.x * sx;
        h.x += side * w1, h.y += side * w2;
        t.x += side * w1, t.y += side * w2;
    }
    const Vector3f head = pivoted ? cw.MultiplyVector3(h) + cameraPosition : p;
    const Vector3f tail = cw.MultiplyVector3(t) + cameraPosition;
    const Vector3f w = Scaled(view.systemScale, cw.GetAxisX() * w1 + cw.GetAxisY() * w2);
    Corners q;
    q.c[0] = head + w;
    q.c[1] = tail + w;
    q.c[2] = tail - w;
    q.c[3] = head - w;
    q.a = w;
    q.b = tail - head;
    return q;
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

void ApplyRandomFlip(uint32_t seed, float flipX, float flipY, int (&table)[4], float& tangentSign)
{
    const bool fx = flipX > Rand01(seed, 0x1B0C434Au, 0x294FB5C7u);
    const bool fy = flipY > Rand01(seed, 0x1C2C4FF9u, 0x00D4CB82u);
    for (int j = 0; j < 4; ++j)
        table[j] = fx ? (j ^ 1) : j;
    if (fy)
    {
        std::swap(table[0], table[3]);
        std::swap(table[1], table[2]);
    }
    tangentSign = fx != fy ? 1.0f : -1.0f;
}

void GridSheetUVs(float frame, float frameCount, int tilesX, int tilesY, float (&uv)[4][2])
{
    GridSheetUVsAt(std::isnan(frame) ? 0.0f : frameCount * frame, tilesX, tilesY, uv);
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
void SpriteSheetUVs(const SpriteUVEntry& sprite, float (&uv)[4][2])
{
    const float corners[4][2] = {{sprite.uMin, sprite.vMax}, {sprite.uMax, sprite.vMax}, {sprite.uMax, sprite.vMin}, {sprite.uMin, sprite.vMin}};
    std::copy(&corners[0][0], &corners[0][0] + 8, &uv[0][0]);
}
} // namespace

void GridSheetUVsAt(float phi, int tilesX, int tilesY, float (&uv)[4][2])
{
    const float n = std::floor(phi);
    const float tX = float(std::max(tilesX, 1)), tY = float(std::max(tilesY, 1));
    const float row = std::floor(phi / tX);
    const float col = n - tX * row;
    const float ul = col / tX, vb = 1.0f - 1.0f / tY - row / tY;
    const float ur = ul + 1.0f / tX, vt = vb + 1.0f / tY;
    const float corners[4][2] = {{ul, vt}, {ur, vt}, {ur, vb}, {ul, vb}};
    for (int j = 0; j < 4; ++j)
        uv[j][0] = corners[j][0], uv[j][1] = corners[j][1];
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
    QuadAxes fixedAxes;
    Vector3f cameraPosition, cameraUp, cameraForward;
};

// The first texture table's corners: the sprite's, the grid frame's, or the whole texture.
void CalcTextureSheetUVs(const ParticleViewBlock& view, const BillboardInput& input, const BillboardSetup& s, const SpriteUVEntry* sprite, float frame,
                         float (&uv)[4][2])
{
    static const float kDefaultUVs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    if (s.sheet && sprite != nullptr)
        SpriteSheetUVs(*sprite, uv);
    else if (s.sheet && !input.spriteMode)
        GridSheetUVs(frame, view.sheetFrameCount, s.tilesX, s.tilesY, uv);
    else
        std::copy(&kDefaultUVs[0][0], &kDefaultUVs[0][0] + 8, &uv[0][0]);
}

// The quad's four vertices, normals bent towards the corners by t, corners through the flip table.
BillboardVertex* WriteBillboardVertices(BillboardVertex* out, const Corners& q, float t, const ColorRGBA32& color, const float (&uv)[4][2],
                                        const int (&table)[4])
{
    const Vector3f ah = NormalisedOr(q.a, Vector3f(1, 0, 0));
    const Vector3f bh = NormalisedOr(q.b, Vector3f(0, 1, 0));
    const Vector3f face = Cross(ah, bh) * (1.0f - t);
    const Vector3f normals[4] = {ah * t + face, bh * t + face, face - ah * t, face - bh * t};
    for (int j = 0; j < 4; ++j)
    {
        BillboardVertex& v = *out++;
        v.position = q.c[j];
        v.normal = normals[j];
        v.color = color;
        v.u = uv[table[j]][0];
        v.v = uv[table[j]][1];
    }
    return out;
}

// The custom streams' values of one drawn slot: centre, world velocity, tangent with its sign and
// the next sheet frame's corners through the flip table.
void WriteBillboardExtras(BillboardExtras& extra, const ParticleViewBlock& view, const BillboardInput& input, const BillboardSetup& s, uint32_t index,
                          const Vector3f& p, const Vector3f& velocity, const Corners& q, const int (&table)[4], float tangentSign,
                          const SpriteUVEntry* sprite, uint32_t spriteIndex, float frame)
{
    extra.particle = index;
    extra.centre = p;
    extra.velocity = view.simulationToWorld.MultiplyVector3(velocity);
    // Mirrored across x, the two top corners swap places for the tangent.
    const bool mirroredX = table[0] == 1 || table[0] == 2;
    const Vector3f tangent = NormalisedOr(mirroredX ? q.c[0] - q.c[1] : q.c[1] - q.c[0], Vector3f(0, 0, 0));
    extra.tangent[0] = tangent.x, extra.tangent[1] = tangent.y, extra.tangent[2] = tangent.z, extra.tangent[3] = tangentSign;
    std::fill(&extra.uv2[0][0], &extra.uv2[0][0] + 8, 0.0f);
    if (s.nextSheet && sprite != nullptr)
        SpriteSheetUVs(input.sprites[spriteIndex + 1 < input.spriteCount ? spriteIndex + 1 : 0], extra.uv2);
    else if (s.nextSheet && !input.spriteMode)
        GridSheetUVsAt((std::isnan(frame) ? 0.0f : view.sheetFrameCount * frame) + 1.0f, s.tilesX, s.tilesY, extra.uv2);
    float mapped[4][2];
    for (int j = 0; j < 4; ++j)
        mapped[j][0] = extra.uv2[table[j]][0], mapped[j][1] = extra.uv2[table[j]][1];
    std::copy(&mapped[0][0], &mapped[0][0] + 8, &extra.uv2[0][0]);
}

// Billboards of a block, lane by lane in each step: each lane's axes turned by its rotation, then
// the four corners around the centre with the pivot offsets.
template<bool Rotation3D>
void BillboardCornersBlock(const ParticleBlock& b, const QuadAxes (&axes)[kLanes], const float (&px)[kLanes], const float (&py)[kLanes], const float (&pz)[kLanes],
                           const float (&hX)[kLanes], const float (&hY)[kLanes], const float (&ox)[kLanes], const float (&oy)[kLanes],
                           const float (&oz)[kLanes], Corners (&q)[kLanes])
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
    const float* centre[3] = {px, py, pz};
    for (int c = 0; c < 3; ++c)
        for (uint32_t k = 0; k < kLanes; ++k)
        {
            const float R = axes[k].r[c], U = axes[k].u[c], Z = axes[k].z[c];
            float r, u, z;
            if constexpr (Rotation3D)
                r = R * g00[k] + U * g10[k] + Z * g20[k], u = R * g01[k] + U * g11[k] + Z * g21[k], z = R * g02[k] + U * g12[k] + Z * g22[k];
            else
                r = R * g00[k] + U * g10[k], u = U * g11[k] + R * g01[k], z = Z;
            const float p = centre[c][k];
            const float base = p + z * oz[k];
            const float left = r * (ox[k] - hX[k]), right = r * (ox[k] + hX[k]);
            const float top = u * (oy[k] + hY[k]), bottom = u * (oy[k] - hY[k]);
            const float c0 = base + left + top, c1 = base + right + top;
            q[k].c[0][c] = c0;
            q[k].c[1][c] = c1;
            q[k].c[2][c] = base + right + bottom;
            q[k].c[3][c] = base + left + bottom;
            q[k].a[c] = c0 - p;
            q[k].b[c] = c1 - p;
        }
}

// One form: the shape, alignment, rotation kind and pivot group are fixed for the whole loop,
// which walks the particles in blocks of four; the flip, the sheet and the custom streams are
// tested once a block.
template<BillboardShape Shape, BillboardAlignment Alignment, bool Rotation3D, bool Pivoted>
uint32_t WriteBillboards(BillboardVertex* out, const ParticleViewBlock& view, const BillboardSettings& settings, const BillboardInput& input,
                         const BillboardSetup& s)
{
    const uint32_t slots = (input.count + 3) & ~3u;
    const float* m = view.simulationToWorld.m_Data;
    const Vector3f forward = s.cameraForward;
    const bool sprites = Pivoted && s.spriteSheet;
    for (uint32_t first = 0; first < slots; first += kLanes)
    {
        ParticleBlock b;
        LoadParticleBlock<Rotation3D>(b, input, first, s.roll);

        // Centres in world space, with the shadow bias scaled by the particle's own size, and
        // depths from the simulation-space position.
        float px[kLanes], py[kLanes], pz[kLanes], depth[kLanes];
        for (uint32_t k = 0; k < kLanes; ++k)
        {
            px[k] = m[0] * b.x[k] + m[4] * b.y[k] + m[8] * b.z[k] + m[12];
            py[k] = m[1] * b.x[k] + m[5] * b.y[k] + m[9] * b.z[k] + m[13];
            pz[k] = m[2] * b.x[k] + m[6] * b.y[k] + m[10] * b.z[k] + m[14];
            depth[k] = view.depthPlane[0] * b.x[k] + view.depthPlane[1] * b.y[k] + view.depthPlane[2] * b.z[k] + view.depthPlane[3];
        }
        if (s.shadow)
            for (uint32_t k = 0; k < kLanes; ++k)
            {
                const float bias = settings.shadowBias * b.sizeX[k];
                px[k] = px[k] + forward.x * bias, py[k] = py[k] + forward.y * bias, pz[k] = pz[k] + forward.z * bias;
            }

        // The renderer's pivot scales with the particle's size; the sprite's size factors and
        // pivot come after it (a sprite sheet always makes the pivoted group).
        float ox[kLanes] = {}, oy[kLanes] = {}, oz[kLanes] = {};
        if constexpr (Pivoted)
            for (uint32_t k = 0; k < kLanes; ++k)
                ox[k] = settings.pivot.x * b.sizeX[k], oy[k] = settings.pivot.y * b.sizeY[k], oz[k] = settings.pivot.z * b.sizeX[k];
        uint32_t spriteIndex[kLanes] = {};
        const SpriteUVEntry* sprite[kLanes] = {};
        if (sprites)
            for (uint32_t k = 0; k < kLanes; ++k)
            {
                spriteIndex[k] = SpriteFrameIndex(b.frame[k], view.sheetFrameCount, input.spriteCount);
                sprite[k] = &input.sprites[spriteIndex[k]];
                b.sizeX[k] *= sprite[k]->widthScale;
                b.sizeY[k] *= sprite[k]->heightScale;
                if constexpr (Shape != BillboardShape::Stretched)
                {
                    ox[k] += b.sizeX[k] * sprite[k]->pivotOffsetX;
                    oy[k] += b.sizeY[k] * sprite[k]->pivotOffsetY;
                }
            }
        float hX[kLanes], hY[kLanes];
        for (uint32_t k = 0; k < kLanes; ++k)
            ClampBillboardHalfSizes(b.sizeX[k], b.sizeY[k], depth[k] * view.minSlope + view.minOffset, depth[k] * view.maxSlope + view.maxOffset, b.age[k], hX[k],
                                    hY[k]);

        Corners q[kLanes];
        if constexpr (Shape == BillboardShape::Billboard)
        {
            QuadAxes axes[kLanes];
            for (uint32_t k = 0; k < kLanes; ++k)
            {
                if constexpr (Alignment == BillboardAlignment::Facing)
                    axes[k] = CalcFacingCorners(view, Vector3f(px[k], py[k], pz[k]), s.cameraPosition, s.cameraUp);
                else if constexpr (Alignment == BillboardAlignment::Velocity)
                    axes[k] = CalcVelocityCorners(view, Vector3f(b.vx[k], b.vy[k], b.vz[k]));
                else
                    axes[k] = s.fixedAxes;
            }
            BillboardCornersBlock<Rotation3D>(b, axes, px, py, pz, hX, hY, ox, oy, oz, q);
        }
        else
            for (uint32_t k = 0; k < kLanes; ++k)
            {
                const Vector3f p(px[k], py[k], pz[k]);
                if constexpr (Shape == BillboardShape::Stretched)
                    q[k] = StretchedCorners<Pivoted>(view, settings, Vector3f(b.vx[k], b.vy[k], b.vz[k]), b.sizeY[k], p, hX[k]);
                else
                {
                    float sn, c;
                    ParticleSinCos(b.theta[k], sn, c);
                    const Vector3f o = Shape == BillboardShape::Horizontal ? Vector3f(ox[k], oz[k] * c - oy[k] * sn, oy[k] * c + oz[k] * sn)
                                                                           : Vector3f(ox[k] * c + oy[k] * sn, oy[k] * c - ox[k] * sn, oz[k]);
                    q[k] = FlatCorners(view, p, hX[k], hY[k], b.theta[k], o);
                }
            }

        int table[kLanes][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};
        float tangentSign[kLanes] = {-1.0f, -1.0f, -1.0f, -1.0f};
        if (s.flip)
            for (uint32_t k = 0; k < kLanes; ++k)
                ApplyRandomFlip(b.seed[k], settings.flip.x, settings.flip.y, table[k], tangentSign[k]);
        float uv[kLanes][4][2];
        for (uint32_t k = 0; k < kLanes; ++k)
            CalcTextureSheetUVs(view, input, s, sprite[k], b.frame[k], uv[k]);
        if (input.extras != nullptr)
            for (uint32_t k = 0; k < kLanes; ++k)
                WriteBillboardExtras(input.extras[first + k], view, input, s, b.index[k], Vector3f(px[k], py[k], pz[k]), Vector3f(b.vx[k], b.vy[k], b.vz[k]),
                                     q[k], table[k], tangentSign[k], sprite[k], spriteIndex[k], b.frame[k]);
        for (uint32_t k = 0; k < kLanes; ++k)
            out = WriteBillboardVertices(out, q[k], s.t, b.color[k], uv[k], table[k]);
    }
    return slots * 4;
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
    s.fixedAxes = FixedAxes(view, alignment);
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
