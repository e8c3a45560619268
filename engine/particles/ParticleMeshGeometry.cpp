#include "engine/particles/ParticleMeshGeometry.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/math/PseudoInverse.h"
#include "engine/core/memory/Memory.h"
#include "engine/particles/ParticleKernelMath.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/UVModule.h"
#include "engine/render/mesh/SharedMeshData.h"

namespace
{
constexpr uint32_t kFlipSeedSalt = 296801343u;
constexpr uint32_t kMeshSeedSalt = 1135456673u;
constexpr float kMeshEpsilonSquared = 1e-30f;
constexpr float kUnitRandom = 1.1920930e-7f;
constexpr int kMaxTexCoordReaders = 8;

Vector3f ComponentProduct(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

Vector3f Turn(const Vector3f (&axes)[3], const Vector3f& v)
{
    return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z;
}

struct Quat
{
    float x, y, z, w;
};

Quat Multiply(const Quat& a, const Quat& b)
{
    return Quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

void RotationColumns(const Quat& q, Vector3f (&c)[3])
{
    c[0] = Vector3f(1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y));
    c[1] = Vector3f(2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x));
    c[2] = Vector3f(2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y));
}

// The particle's own rotation: x, y and z angles (z first, then x, then y), or a roll about its axis.
Quat ParticleRotation(const ParticleSystemParticles& ps, uint32_t i, float roll, bool negate)
{
    if (ps.uses3DRotation)
    {
        float ax = ps.rotation[0][i], ay = ps.rotation[1][i], az = ps.rotation[2][i] - roll;
        if (negate)
            ax = -ax, ay = -ay, az = -az;
        float sx, cx, sy, cy, sz, cz;
        ParticleSinCos(ax * 0.5f, sx, cx);
        ParticleSinCos(ay * 0.5f, sy, cy);
        ParticleSinCos(az * 0.5f, sz, cz);
        return Quat{cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
    }
    const Vector3f up(0.0f, 1.0f, 0.0f);
    const Vector3f axis = ps.usesRotationAxis ? NormalisedOr(Vector3f(ps.rotationAxis[0][i], ps.rotationAxis[1][i], ps.rotationAxis[2][i]), up) : up;
    float s, c, sr, cr;
    ParticleSinCos(ps.rotation[2][i] * 0.5f, s, c);
    ParticleSinCos(-roll * 0.5f, sr, cr);
    return Multiply(Quat{axis.x * s, axis.y * s, axis.z * s, c}, Quat{0.0f, 0.0f, sr, cr});
}

// Right, up and forward of a frame whose forward is e, right taken against reference.
void FrameFromForward(const Vector3f& e, const Vector3f& reference, Vector3f (&axes)[3])
{
    axes[2] = e;
    axes[0] = NormalisedOr(Cross(reference, e), Vector3f(1.0f, 0.0f, 0.0f));
    axes[1] = Cross(e, axes[0]);
}

Vector3f ParticleVelocity(const ParticleSystemParticles& ps, uint32_t i)
{
    return Vector3f(ps.velocity[0][i] + ps.animatedVelocity[0][i], ps.velocity[1][i] + ps.animatedVelocity[1][i],
                    ps.velocity[2][i] + ps.animatedVelocity[2][i]);
}

template<MeshParticleFrame F>
MeshParticleMatrix ComputeMatrix(const MeshParticleFrameSetup& setup, const ParticleViewBlock& view, const MeshParticleSettings& settings,
                                 const ParticleSystemParticles& ps, uint32_t i)
{
    const uint32_t seed = ps.randomSeed[i];
    ParticleRandomState random = ParticleRandomState::FromSeed(seed - kFlipSeedSalt);
    const float flips[3] = {settings.flip.x, settings.flip.y, settings.flip.z};
    float sign[3];
    for (int k = 0; k < 3; ++k)
        sign[k] = flips[k] > float(random.Next() & 0x7FFFFFu) * kUnitRandom ? -1.0f : 1.0f;
    const ParticleFloatArray* sizes = ps.usesCurrentSize ? ps.currentSize : ps.size;
    const float sx = sizes[0][i];
    Vector3f d(sign[0] * sx, sign[1] * (ps.uses3DSize ? sizes[1][i] : sx), sign[2] * (ps.uses3DSize ? sizes[2][i] : sx));
    if (ps.agePercent[i] >= 100.0f)
        d = Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f pw = view.simulationToWorld.MultiplyPoint3(Vector3f(ps.position[0][i], ps.position[1][i], ps.position[2][i]));

    Vector3f q[3];
    RotationColumns(ParticleRotation(ps, i, setup.roll, (view.flags & kParticleViewAlignToDirection) != 0), q);
    Vector3f frame[3] = {setup.axes[0], setup.axes[1], setup.axes[2]};
    if constexpr (F == kMeshFrameFacing)
        FrameFromForward(NormalisedOr(pw - view.cameraToWorld.GetPosition(), Vector3f(0.0f, 0.0f, 1.0f)), view.cameraToWorld.GetAxisY(), frame);
    else if constexpr (F == kMeshFrameVelocity)
        FrameFromForward(NormalisedOr(view.simulationToWorld.MultiplyVector3(ParticleVelocity(ps, i)), Vector3f(0.0f, 0.0f, 1.0f)),
                         Vector3f(0.0f, 1.0f, 0.0f), frame);
    MeshParticleMatrix m;
    const float dj[3] = {d.x, d.y, d.z};
    for (int j = 0; j < 3; ++j)
    {
        m.r[j] = Turn(frame, q[j]);
        m.m[j] = Turn(frame, ComponentProduct(setup.scale, q[j])) * dj[j];
    }
    m.t = pw + m.m[0] * setup.pivotOffset.x + m.m[1] * setup.pivotOffset.y + m.m[2] * setup.pivotOffset.z;
    return m;
}

// The inverse transpose of the transform's 3x3 part, or its pseudo-inverse when it is too flat.
void NormalMatrix(const MeshParticleMatrix& m, Vector3f (&n)[3])
{
    const float s = (Dot(m.m[0], m.m[0]) + Dot(m.m[1], m.m[1]) + Dot(m.m[2], m.m[2])) * 0.333333f;
    if (!(s >= kMeshEpsilonSquared))
    {
        n[0] = n[1] = n[2] = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const float k = 1.0f / std::sqrt(s);
    const Vector3f a0 = m.m[0] * k, a1 = m.m[1] * k, a2 = m.m[2] * k;
    const float scaledDet = Dot(a0, Cross(a1, a2));
    if (std::fabs(scaledDet) > 1e-6f)
    {
        const float d = Dot(m.m[0], Cross(m.m[1], m.m[2]));
        n[0] = Cross(m.m[1], m.m[2]) / d;
        n[1] = Cross(m.m[2], m.m[0]) / d;
        n[2] = Cross(m.m[0], m.m[1]) / d;
        return;
    }
    const Vector4f in[3] = {Vector4f(a0.x, a0.y, a0.z, 0.0f), Vector4f(a1.x, a1.y, a1.z, 0.0f), Vector4f(a2.x, a2.y, a2.z, 0.0f)};
    Vector4f out[3];
    PseudoInverse3x3(in, out);
    for (int j = 0; j < 3; ++j)
        n[j] = Vector3f(out[0][j], out[1][j], out[2][j]) * k;
}

struct ChannelReader
{
    const uint8_t* pointer = nullptr;
    uint32_t stride = 0;
    bool floats = false; // colours stored as four floats
};

// A channel of the expected float width (colours also as 4 bytes), else none.
ChannelReader ReadChannel(const VertexData& data, int channel, uint32_t minComponents, bool colour)
{
    ChannelReader reader;
    if (!data.HasChannel(channel))
        return reader;
    const ChannelInfo& info = data.GetChannel(channel);
    const bool bytes = colour && (info.format == kVertexFmtColor8 || info.format == kVertexFmtUNorm8) && info.GetComponents() == 4;
    reader.floats = info.format == kVertexFmtFloat32 && info.GetComponents() >= minComponents;
    if (!bytes && !reader.floats)
        return reader;
    uint32_t stride = 0;
    reader.pointer = data.GetChannelData(ShaderChannel(channel), 0, stride);
    reader.stride = reader.pointer != nullptr ? stride : 0;
    return reader;
}

Vector3f LoadVector3(const uint8_t* p)
{
    float v[3];
    std::memcpy(v, p, sizeof(v));
    return Vector3f(v[0], v[1], v[2]);
}

void Store(uint8_t*& out, const void* value, size_t bytes)
{
    std::memcpy(out, value, bytes);
    out += bytes;
}

Vector3f TurnNormal(const Vector3f (&n)[3], const Vector3f& v)
{
    const Vector3f w = Turn(n, v);
    const float lengthSquared = Dot(w, w);
    return lengthSquared > kMeshEpsilonSquared ? w / std::sqrt(lengthSquared) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Where one texture-coordinate channel's (u, v) lands on the sheet frame it shows.
struct SheetMapping
{
    bool animated = false;
    bool spriteMode = false;
    uint32_t tilesX = 1, tilesY = 1;
    float phi = 0.0f;
    const SpriteUVEntry* sprites = nullptr;
    uint32_t spriteCount = 0;
    float frameCount = 1.0f;
};

void MapSheet(const SheetMapping& sheet, int channel, float& u, float& v)
{
    uint32_t f = sheet.phi > 0.0f ? uint32_t(sheet.phi) : 0u;
    if (channel > 0)
        ++f;
    if (sheet.spriteMode)
    {
        if (sheet.spriteCount == 0)
            return;
        const int64_t last = std::min<int64_t>(int64_t(sheet.frameCount), int64_t(sheet.spriteCount)) - 1;
        const SpriteUVEntry& s = sheet.sprites[std::clamp<int64_t>(int64_t(f), 0, std::max<int64_t>(last, 0))];
        u = s.uMin + (s.uMax - s.uMin) * u;
        v = s.vMin + (s.vMax - s.vMin) * v;
        return;
    }
    const float ix = 1.0f / float(sheet.tilesX), iy = 1.0f / float(sheet.tilesY);
    const int32_t col = int32_t(f % sheet.tilesX), row = int32_t(f / sheet.tilesX);
    u = u * ix + float(col) * ix;
    v = v * iy + (1.0f - iy) - float(row) * iy;
}

template<bool kNormals, bool kTangents, bool kColors>
void WriteVertices(const VertexData& data, uint32_t vertexCount, const MeshParticleMatrix& matrix, ColorRGBA32 colour, const SheetMapping& sheet,
                   uint32_t sheetChannels, int texCoords, uint8_t* record, uint32_t recordSize, const StreamSlotTable& table, uint8_t* recordBase,
                   uint8_t*& cursor)
{
    Vector3f n[3];
    if constexpr (kNormals || kTangents)
        NormalMatrix(matrix, n);
    ChannelReader position = ReadChannel(data, kMeshChannelPosition, 3, false);
    ChannelReader normal = ReadChannel(data, kMeshChannelNormal, 3, false);
    ChannelReader tangent = ReadChannel(data, kMeshChannelTangent, 4, false);
    ChannelReader colours = ReadChannel(data, kMeshChannelColor, 4, true);
    ChannelReader uv[kMaxTexCoordReaders];
    for (int j = 0; j < texCoords; ++j)
    {
        uv[j] = ReadChannel(data, kMeshChannelUV0 + j, 2, false);
        if (uv[j].pointer == nullptr && j > 0)
            uv[j] = uv[j - 1];
    }
    uint8_t* out = cursor;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const Vector3f p = position.pointer != nullptr ? LoadVector3(position.pointer) : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f world = matrix.t + matrix.m[0] * p.x + matrix.m[1] * p.y + matrix.m[2] * p.z;
        Store(out, &world, 12);
        if constexpr (kNormals)
        {
            const Vector3f w = normal.pointer != nullptr ? TurnNormal(n, LoadVector3(normal.pointer)) : Vector3f(0.0f, 0.0f, 0.0f);
            Store(out, &w, 12);
        }
        if constexpr (kTangents)
        {
            float t[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (tangent.pointer != nullptr)
            {
                std::memcpy(t, tangent.pointer, sizeof(t));
                const Vector3f w = TurnNormal(n, Vector3f(t[0], t[1], t[2]));
                t[0] = w.x, t[1] = w.y, t[2] = w.z;
            }
            Store(out, t, 16);
        }
        if constexpr (kColors)
        {
            ColorRGBA32 c = colour;
            if (colours.pointer != nullptr)
            {
                const uint8_t* m = colours.pointer;
                uint8_t converted[4];
                if (colours.floats)
                {
                    float f[4];
                    std::memcpy(f, colours.pointer, sizeof(f));
                    for (int k = 0; k < 4; ++k)
                        converted[k] = uint8_t(std::clamp(f[k], 0.0f, 1.0f) * 255.0f + 0.5f);
                    m = converted;
                }
                c = ColorRGBA32(uint8_t((colour.r * (m[0] + 1)) >> 8), uint8_t((colour.g * (m[1] + 1)) >> 8), uint8_t((colour.b * (m[2] + 1)) >> 8),
                                uint8_t((colour.a * (m[3] + 1)) >> 8));
            }
            Store(out, &c, 4);
        }
        for (int j = 0; j < texCoords; ++j)
        {
            float c[2] = {0.0f, 0.0f};
            if (uv[j].pointer != nullptr)
                std::memcpy(c, uv[j].pointer, sizeof(c));
            const bool animated = sheet.animated && (sheetChannels & (1u << j)) != 0;
            if (animated)
                MapSheet(sheet, j, c[0], c[1]);
            if (recordSize == 0)
            {
                Store(out, c, 8);
                if (j == 1)
                {
                    const float blend[2] = {animated ? sheet.phi - std::trunc(sheet.phi) : 0.0f, animated ? sheet.phi : 0.0f};
                    Store(out, blend, 8);
                }
            }
            else if (uint8_t* slot = table.slots[ParticleSystemVertexStream::UV + j])
                std::memcpy(record + (slot - recordBase), c, 8);
        }
        if (recordSize != 0)
        {
            if (uint8_t* slot = table.slots[ParticleSystemVertexStream::VertexIndex])
            {
                const float index = float(i);
                std::memcpy(record + (slot - recordBase), &index, 4);
            }
            Store(out, record, recordSize);
        }
        position.pointer += position.stride;
        normal.pointer += normal.stride;
        tangent.pointer += tangent.stride;
        colours.pointer += colours.stride;
        for (int j = 0; j < texCoords; ++j)
            uv[j].pointer += uv[j].stride;
    }
    cursor = out;
}

using WriteVerticesFunction = decltype(&WriteVertices<false, false, false>);
constexpr WriteVerticesFunction kWriteVertices[8] = {
    WriteVertices<false, false, false>, WriteVertices<true, false, false>, WriteVertices<false, true, false>, WriteVertices<true, true, false>,
    WriteVertices<false, false, true>,  WriteVertices<true, false, true>,  WriteVertices<false, true, true>,  WriteVertices<true, true, true>,
};

// The velocity, speed and centre slots of a particle's record.
void WriteParticleSlots(const MeshParticleMatrix& matrix, const Vector3f& velocity, uint8_t* record, const StreamSlotTable& table, uint8_t* recordBase)
{
    const Vector3f turned = matrix.r[0] * velocity.x + matrix.r[1] * velocity.y + matrix.r[2] * velocity.z;
    if (uint8_t* slot = table.slots[ParticleSystemVertexStream::Velocity])
        std::memcpy(record + (slot - recordBase), &turned, 12);
    if (uint8_t* slot = table.slots[ParticleSystemVertexStream::Speed])
    {
        const float speed = std::sqrt(Dot(turned, turned));
        std::memcpy(record + (slot - recordBase), &speed, 4);
    }
    if (uint8_t* slot = table.slots[ParticleSystemVertexStream::Center])
        std::memcpy(record + (slot - recordBase), &matrix.t, 12);
}

template<class Destination, class Source>
Destination* CopyIndices(Destination* destination, const Source* source, uint32_t count, uint32_t base)
{
    for (uint32_t j = 0; j + 2 < count; j += 3)
        for (uint32_t m = 0; m < 3; ++m)
            destination[j + m] = Destination(source[j + m] + base);
    return destination + count;
}

template<class Destination>
Destination* AppendIndices(Destination* destination, const ParticleMeshRecord& record, uint32_t base)
{
    if (record.indexFormat == 1)
        return CopyMeshIndices(destination, static_cast<const uint32_t*>(record.indices), record.indexCount, base);
    return CopyMeshIndices(destination, static_cast<const uint16_t*>(record.indices), record.indexCount, base);
}

// Everything a generator call sets up once.
struct MeshJob
{
    const MeshParticleInput& input;
    const ParticleViewBlock& view;
    const MeshParticleSettings& settings;
    MeshParticleFrameSetup setup;
    uint8_t* records = nullptr;
    uint32_t recordSize = 0;
    StreamSlotTable table;
};

uint32_t DrawnParticle(const MeshParticleInput& input, uint32_t slot)
{
    return input.sortOrder != nullptr ? input.sortOrder[slot].index : slot;
}

template<MeshParticleFrame F, bool kSeveral>
MeshParticleOutput GenerateInstances(MeshJob& job, uint8_t* out)
{
    const MeshParticleInput& input = job.input;
    const ParticleMeshTable& meshes = *input.meshes;
    const ParticleSystemParticles& ps = *input.particles;
    const bool colour = !job.settings.customStreams || job.table.slots[ParticleSystemVertexStream::Color] != nullptr;
    const uint32_t words = 12 + (colour ? 1 : 0) + (job.settings.customStreams ? job.recordSize / 4 : 1);
    MeshParticleOutput result;
    if (meshes.instanceStride < 4 * words)
        return result;
    uint32_t next[kMaxParticleMeshes] = {};
    for (int k = 1; k < meshes.meshCount; ++k)
        next[k] = next[k - 1] + meshes.records[k - 1].instanceCount;
    for (uint32_t slot = 0; slot < input.count; ++slot)
    {
        const uint32_t p = DrawnParticle(input, slot);
        const MeshParticleMatrix matrix = ComputeMatrix<F>(job.setup, job.view, job.settings, ps, p);
        const int k = kSeveral ? PickParticleMesh(meshes.meshCount, ps.randomSeed[p]) : 0;
        const uint32_t number = next[k]++;
        if (number >= input.count)
            continue;
        uint8_t* w = out + size_t(number) * meshes.instanceStride;
        for (int j = 0; j < 3; ++j)
            Store(w, &matrix.m[j], 12);
        Store(w, &matrix.t, 12);
        if (colour)
            Store(w, &input.colors[p], 4);
        if (!job.settings.customStreams)
        {
            const float frame = input.sheetFrames != nullptr ? job.view.sheetFrameCount * input.sheetFrames[p] : 0.0f;
            Store(w, &frame, 4);
        }
        else
        {
            uint8_t* record = job.records + size_t(p) * job.recordSize;
            WriteParticleSlots(matrix, ParticleVelocity(ps, p), record, job.table, job.records);
            Store(w, record, job.recordSize & ~3u);
        }
        ++result.particles;
    }
    return result;
}

template<MeshParticleFrame F, bool kSeveral>
MeshParticleOutput GenerateVertices(MeshJob& job, uint8_t* vertexOut, void* indexOut)
{
    const MeshParticleInput& input = job.input;
    const ParticleMeshTable& meshes = *input.meshes;
    const ParticleSystemParticles& ps = *input.particles;
    uint16_t* indices16 = static_cast<uint16_t*>(indexOut);
    uint32_t* indices32 = static_cast<uint32_t*>(indexOut);
    MeshParticleOutput result;
    uint8_t* cursor = vertexOut;
    for (uint32_t slot = 0; slot < input.count; ++slot)
    {
        const uint32_t p = DrawnParticle(input, slot);
        const MeshParticleMatrix matrix = ComputeMatrix<F>(job.setup, job.view, job.settings, ps, p);
        const ParticleMeshRecord& mesh = meshes.records[kSeveral ? PickParticleMesh(meshes.meshCount, ps.randomSeed[p]) : 0];
        const uint64_t vertices = result.vertices + mesh.vertexCount;
        // The limit, and the totals the outputs were sized for (draw order may need more).
        if (vertices >= input.vertexLimit || vertices > meshes.totalVertexCount || result.indices + mesh.indexCount > meshes.totalIndexCount)
            break;
        WriteMeshParticleVertices(mesh, p, job.view, input, job.settings, matrix, job.records, job.table, cursor);
        const uint32_t base = uint32_t(result.vertices);
        if (meshes.indexFormat == 1)
            indices32 = AppendIndices(indices32, mesh, base);
        else
            indices16 = AppendIndices(indices16, mesh, base);
        result.vertices = vertices;
        result.indices += mesh.indexCount;
        ++result.particles;
    }
    return result;
}

template<MeshParticleFrame F>
MeshParticleOutput Generate(MeshJob& job, bool useInstancing, void* vertexOut, void* indexOut)
{
    uint8_t* out = static_cast<uint8_t*>(vertexOut);
    const bool several = job.input.meshes->meshCount > 1;
    if (useInstancing)
        return several ? GenerateInstances<F, true>(job, out) : GenerateInstances<F, false>(job, out);
    return several ? GenerateVertices<F, true>(job, out, indexOut) : GenerateVertices<F, false>(job, out, indexOut);
}
} // namespace

MeshParticleFrame ChooseMeshParticleFrame(int32_t renderAlignment, bool shadowCaster)
{
    switch (renderAlignment)
    {
    case 1:
        return kMeshFrameWorld;
    case 2:
        return kMeshFrameLocal;
    case 3:
        return shadowCaster ? kMeshFrameView : kMeshFrameFacing;
    case 4:
        return kMeshFrameVelocity;
    default:
        return kMeshFrameView;
    }
}

MeshParticleFrameSetup SetUpMeshParticleFrame(const ParticleViewBlock& view, const MeshParticleSettings& settings, MeshParticleFrame frame)
{
    MeshParticleFrameSetup setup;
    setup.frame = frame;
    const Vector3f lo = settings.meshBoundsMin, hi = settings.meshBoundsMax;
    if (lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)
        setup.pivotOffset = Vector3f(settings.pivot.x * (hi.x - lo.x), settings.pivot.y * (hi.y - lo.y), -settings.pivot.z * (hi.z - lo.z));
    setup.axes[0] = Vector3f(1.0f, 0.0f, 0.0f);
    setup.axes[1] = Vector3f(0.0f, 1.0f, 0.0f);
    setup.axes[2] = Vector3f(0.0f, 0.0f, 1.0f);
    setup.scale = view.systemScale;
    if (frame == kMeshFrameLocal && (view.flags & kParticleViewScaledSimulation) != 0)
    {
        setup.axes[0] = view.simulationToWorld.GetAxisX();
        setup.axes[1] = view.simulationToWorld.GetAxisY();
        setup.axes[2] = view.simulationToWorld.GetAxisZ();
        setup.scale = Vector3f(1.0f, 1.0f, 1.0f);
    }
    else if (frame == kMeshFrameLocal)
    {
        const Quaternionf& q = view.systemRotation;
        RotationColumns(Quat{q.x, q.y, q.z, q.w}, setup.axes);
    }
    else if (frame == kMeshFrameView)
    {
        setup.axes[0] = view.cameraToWorld.GetAxisX();
        setup.axes[1] = view.cameraToWorld.GetAxisY();
        setup.axes[2] = -view.cameraToWorld.GetAxisZ();
    }
    if (frame == kMeshFrameView || frame == kMeshFrameFacing)
        setup.roll = settings.rollAngle;
    return setup;
}

MeshParticleMatrix ComputeMeshParticleMatrix(const MeshParticleFrameSetup& setup, const ParticleViewBlock& view, const MeshParticleSettings& settings,
                                             const ParticleSystemParticles& particles, uint32_t index)
{
    switch (setup.frame)
    {
    case kMeshFrameFacing:
        return ComputeMatrix<kMeshFrameFacing>(setup, view, settings, particles, index);
    case kMeshFrameVelocity:
        return ComputeMatrix<kMeshFrameVelocity>(setup, view, settings, particles, index);
    default:
        return ComputeMatrix<kMeshFrameWorld>(setup, view, settings, particles, index);
    }
}

int PickParticleMesh(int meshCount, uint32_t particleSeed)
{
    ParticleRandomState state = ParticleRandomState::FromSeed(particleSeed - kMeshSeedSalt);
    return RandomRangeInt(state, 0, meshCount);
}

void WriteMeshParticleVertices(const ParticleMeshRecord& mesh, uint32_t particle, const ParticleViewBlock& view, const MeshParticleInput& input,
                               const MeshParticleSettings& settings, const MeshParticleMatrix& matrix, uint8_t* records,
                               const StreamSlotTable& table, uint8_t*& cursor)
{
    const int writer = (table.slots[ParticleSystemVertexStream::Normal] != nullptr ? 1 : 0) | (table.slots[ParticleSystemVertexStream::Tangent] != nullptr ? 2 : 0) |
                       (table.slots[ParticleSystemVertexStream::Color] != nullptr ? 4 : 0);
    SheetMapping sheet;
    sheet.animated = (view.flags & kParticleViewSheetActive) != 0 && input.sheetFrames != nullptr;
    sheet.spriteMode = input.spriteMode;
    sheet.tilesX = std::max(view.flags & kParticleViewTilesXMask, 1u);
    sheet.tilesY = std::max((view.flags >> kParticleViewTilesYShift) & kParticleViewTilesYMask, 1u);
    sheet.sprites = input.sprites;
    sheet.spriteCount = input.spriteCount;
    sheet.frameCount = view.sheetFrameCount;
    sheet.phi = sheet.animated ? view.sheetFrameCount * input.sheetFrames[particle] : 0.0f;
    const uint32_t recordSize = settings.customStreams ? settings.recordSize : 0;
    uint8_t* record = records + size_t(particle) * recordSize;
    if (recordSize != 0)
    {
        const ParticleSystemParticles& ps = *input.particles;
        WriteParticleSlots(matrix, ParticleVelocity(ps, particle) * (ps.usesSpeedModifier ? ps.speedModifier[particle] : 1.0f), record, table, records);
    }
    kWriteVertices[writer](mesh.meshData->GetVertexData(), mesh.vertexCount, matrix, input.colors[particle], sheet,
                           (view.flags >> kParticleViewUVChannelShift) & 0x3Fu, std::min<int>(settings.texCoordCount, kMaxTexCoordReaders), record,
                           recordSize, table, records, cursor);
}

uint16_t* CopyMeshIndices(uint16_t* destination, const uint16_t* source, uint32_t count, uint32_t base)
{
    return CopyIndices(destination, source, count, base);
}

uint16_t* CopyMeshIndices(uint16_t* destination, const uint32_t* source, uint32_t count, uint32_t base)
{
    return CopyIndices(destination, source, count, base);
}

uint32_t* CopyMeshIndices(uint32_t* destination, const uint16_t* source, uint32_t count, uint32_t base)
{
    return CopyIndices(destination, source, count, base);
}

uint32_t* CopyMeshIndices(uint32_t* destination, const uint32_t* source, uint32_t count, uint32_t base)
{
    return CopyIndices(destination, source, count, base);
}

MeshParticleOutput GenerateMeshParticleGeometry(const MeshParticleInput& input, const ParticleViewBlock& view, const MeshParticleSettings& settings,
                                                bool useInstancing, void* vertexOut, void* indexOut)
{
    if (input.meshes == nullptr || input.meshes->meshCount < 1 || input.particles == nullptr || vertexOut == nullptr ||
        (!useInstancing && indexOut == nullptr))
        return MeshParticleOutput();
    MeshJob job{input, view, settings, {}, nullptr, settings.customStreams ? settings.recordSize : 0u, {}};
    job.setup = SetUpMeshParticleFrame(view, settings, ChooseMeshParticleFrame(settings.renderAlignment, (view.flags & kParticleViewShadowCaster) != 0));
    const size_t slots = (size_t(input.count) + 3) & ~size_t(3);
    const size_t bytes = std::max<size_t>(job.recordSize, 1) * slots;
    if (bytes != 0)
        job.records = static_cast<uint8_t*>(REDER_MALLOC(kMemTempJobAlloc, bytes));
    const ParticleStreamSource source = MakeParticleStreamSource(*input.particles, input.count, input.sheetFrames, view.sheetFrameCount);
    FillCustomStreamRecords(settings.streams, job.records, job.recordSize, source, job.table, useInstancing);
    MeshParticleOutput result;
    switch (job.setup.frame)
    {
    case kMeshFrameWorld:
        result = Generate<kMeshFrameWorld>(job, useInstancing, vertexOut, indexOut);
        break;
    case kMeshFrameLocal:
        result = Generate<kMeshFrameLocal>(job, useInstancing, vertexOut, indexOut);
        break;
    case kMeshFrameFacing:
        result = Generate<kMeshFrameFacing>(job, useInstancing, vertexOut, indexOut);
        break;
    case kMeshFrameVelocity:
        result = Generate<kMeshFrameVelocity>(job, useInstancing, vertexOut, indexOut);
        break;
    case kMeshFrameView:
        result = Generate<kMeshFrameView>(job, useInstancing, vertexOut, indexOut);
        break;
    }
    if (job.records != nullptr)
        REDER_FREE(kMemTempJobAlloc, job.records);
    return result;
}

void SortGeometryKeysDescending(GeometrySortKey* entries, size_t count)
{
    // Stable, so equal keys keep their order on every platform.
    std::stable_sort(entries, entries + count, [](const GeometrySortKey& a, const GeometrySortKey& b) { return a.key > b.key; });
}
