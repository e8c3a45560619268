#include "engine/particles/ParticleVertexStreams.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <xxhash.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/particles/ParticleSystemParticles.h"

namespace
{
constexpr uint16_t kChannelFloat = 0;
constexpr uint16_t kChannelUNorm8 = 2;

uint16_t ChannelDescriptor(uint16_t format, int dimension)
{
    return uint16_t(format | (uint16_t(dimension) << 8));
}

void ReportUnexpectedStream(uint8_t stream)
{
    ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", int(stream)).c_str());
}

bool IsTexCoordStream(uint8_t stream)
{
    return stream >= ParticleSystemVertexStream::UV && stream <= ParticleSystemVertexStream::UV4;
}

// The list the jobs use, always terminated within its 46 bytes.
void BuildEffectiveList(const ParticleLayoutSettings& settings, ParticleVertexStreamLayout& layout)
{
    uint8_t* out = layout.streams;
    std::memset(out, 0, kVertexStreamListBytes);
    int n = 0;
    if (settings.customStreams != nullptr)
    {
        for (; n < kMaxParticleVertexStreams && settings.customStreams[n] != kVertexStreamEnd; ++n)
            out[n] = settings.customStreams[n];
    }
    else if (settings.renderMode != 4)
    {
        for (uint8_t stream : {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Normal, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::UV})
            out[n++] = stream;
    }
    else if (settings.mesh.present)
    {
        const int uvCount = settings.mesh.texCoordCount;
        if (settings.proceduralInstancing)
        {
            for (uint8_t stream : {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::SheetFrame})
                out[n++] = stream;
            layout.texCoordStreamCount = uint16_t(uvCount);
        }
        else
        {
            if (uvCount >= 2)
                layout.vertexStride = 8;
            out[n++] = ParticleSystemVertexStream::Position;
            if (settings.mesh.normals)
                out[n++] = ParticleSystemVertexStream::Normal;
            if (settings.mesh.tangents)
                out[n++] = ParticleSystemVertexStream::Tangent;
            out[n++] = ParticleSystemVertexStream::Color;
            for (int uv = 0; uv < uvCount; ++uv)
                out[n++] = uint8_t(ParticleSystemVertexStream::UV + uv);
        }
    }
    // Mesh mode without a mesh draws nothing: the empty list.
    out[n] = kVertexStreamEnd;
}

// The texture-coordinate channels: custom records fill them four floats at a time.
struct ChannelPacker
{
    ParticleVertexStreamLayout& layout;
    bool custom;
    int waiting = 0;
    int next = 0;

    void Close(int dimension)
    {
        layout.channels[4 + std::min(next, 7)] = ChannelDescriptor(kChannelFloat, dimension);
        ++next;
    }
    void Place(int floats)
    {
        if (!custom)
        {
            Close(next == 1 ? 4 : 2);
            return;
        }
        waiting += floats;
        if (waiting >= 4)
        {
            Close(4);
            waiting -= 4;
        }
    }
};
} // namespace

int GetVertexStreamFloatCount(uint8_t stream)
{
    static const uint8_t kFloats[kMaxParticleVertexStreams] = {3, 3, 4, 1, 2, 2, 2, 2, 1, 1, 3, 1, 1, 2, 3, 1, 3, 1, 3, 3, 1, 1, 1,
                                                       1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3};
    return stream < kMaxParticleVertexStreams ? kFloats[stream] : 0;
}

ParticleVertexStreamLayout BuildParticleVertexStreamLayout(const ParticleLayoutSettings& settings)
{
    ParticleVertexStreamLayout layout;
    BuildEffectiveList(settings, layout);
    const bool instanced = settings.renderMode == 4 && settings.proceduralInstancing;
    layout.instanced = instanced;
    ChannelPacker packer{layout, settings.customStreams != nullptr};
    uint32_t stride = layout.vertexStride;
    uint32_t record = 0;
    for (int i = 0; i < kMaxParticleVertexStreams && layout.streams[i] != kVertexStreamEnd; ++i)
    {
        const uint8_t stream = layout.streams[i];
        if (stream > kVertexStreamEnd)
        {
            ReportUnexpectedStream(stream);
            continue;
        }
        if (stream >= ParticleSystemVertexStream::NoiseAccumX && stream <= ParticleSystemVertexStream::NoiseAccumXYZ)
            layout.accumulatedNoise = true;
        if (stream >= ParticleSystemVertexStream::NoiseFrameX && stream <= ParticleSystemVertexStream::NoiseFrameXYZ)
            layout.frameNoise = true;
        switch (stream)
        {
        case ParticleSystemVertexStream::Position:
            stride += 12;
            layout.channels[0] = ChannelDescriptor(kChannelFloat, 3);
            break;
        case ParticleSystemVertexStream::Normal:
            stride += 12;
            layout.channels[1] = ChannelDescriptor(kChannelFloat, 3);
            break;
        case ParticleSystemVertexStream::Tangent:
            stride += 16;
            layout.channels[2] = ChannelDescriptor(kChannelFloat, 4);
            break;
        case ParticleSystemVertexStream::Color:
            stride += 4;
            layout.channels[3] = ChannelDescriptor(kChannelUNorm8, 4);
            break;
        default:
            if (IsTexCoordStream(stream))
            {
                record += 8;
                ++layout.texCoordStreamCount;
                packer.Place(2);
            }
            else if (!instanced)
            {
                const int floats = GetVertexStreamFloatCount(stream);
                record += 4u * uint32_t(floats);
                packer.Place(floats);
            }
            break;
        }
    }
    if (packer.waiting > 0)
        packer.Close(packer.waiting);
    layout.recordSize = uint16_t(record);
    layout.vertexStride = uint16_t(stride + record);
    layout.key = XXH32(layout.streams, kVertexStreamListBytes, kVertexStreamLayoutSeed);
    return layout;
}

float ParticleStreamRandom(uint32_t g)
{
    const uint32_t i = g * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t s = g ^ (g << 11);
    const uint32_t r = ((s ^ (s >> 8) ^ i) & 0x7FFFFFu) ^ (i >> 19);
    return float(r) * 1.1920930e-7f;
}

namespace
{
// One loop per stream: component c of every particle's value at its record offset.
template<class Value>
void WriteComponents(uint8_t* buffer, uint32_t recordSize, uint32_t offset, uint32_t count, int components, Value value)
{
    for (uint32_t p = 0; p < count; ++p)
    {
        float* out = reinterpret_cast<float*>(buffer + size_t(p) * recordSize + offset);
        for (int c = 0; c < components; ++c)
            out[c] = value(p, c);
    }
}

float Read(const float* values, uint32_t p)
{
    return values != nullptr ? values[p] : 0.0f;
}

void WriteRecordStream(uint8_t stream, uint8_t* buffer, uint32_t recordSize, uint32_t offset, const ParticleStreamSource& s)
{
    const uint32_t n = s.count;
    const int k = GetVertexStreamFloatCount(stream);
    switch (stream)
    {
    case ParticleSystemVertexStream::SheetBlend:
        WriteComponents(buffer, recordSize, offset, n, 1, [&](uint32_t p, int) {
            const float v = Read(s.sheetFrames, p) * s.sheetFrameCount;
            return v - std::trunc(v);
        });
        return;
    case ParticleSystemVertexStream::SheetFrame:
        WriteComponents(buffer, recordSize, offset, n, 1, [&](uint32_t p, int) { return Read(s.sheetFrames, p) * s.sheetFrameCount; });
        return;
    case ParticleSystemVertexStream::SizeX:
    case ParticleSystemVertexStream::SizeXY:
    case ParticleSystemVertexStream::SizeXYZ:
        WriteComponents(buffer, recordSize, offset, n, k, [&](uint32_t p, int c) {
            const float* axis = c == 0 ? s.sizeX : (c == 1 ? s.sizeY : s.sizeZ);
            return axis != nullptr ? axis[p] : Read(s.sizeX, p);
        });
        return;
    case ParticleSystemVertexStream::Rotation:
    case ParticleSystemVertexStream::RotationSpeed:
        WriteComponents(buffer, recordSize, offset, n, 1, [&](uint32_t p, int) {
            return Read(stream == ParticleSystemVertexStream::Rotation ? s.rotationZ : s.angularVelocityZ, p);
        });
        return;
    case ParticleSystemVertexStream::Rotation3D:
    case ParticleSystemVertexStream::RotationSpeed3D:
    {
        const bool rotation = stream == ParticleSystemVertexStream::Rotation3D;
        const float* axes[3] = {rotation ? s.rotationX : s.angularVelocityX, rotation ? s.rotationY : s.angularVelocityY,
                                rotation ? s.rotationZ : s.angularVelocityZ};
        WriteComponents(buffer, recordSize, offset, n, 3, [&](uint32_t p, int c) { return Read(axes[c], p); });
        return;
    }
    case ParticleSystemVertexStream::AgeFraction:
        WriteComponents(buffer, recordSize, offset, n, 1, [&](uint32_t p, int) { return Read(s.agePercent, p) * 0.01f; });
        return;
    case ParticleSystemVertexStream::InverseStartLifetime:
        WriteComponents(buffer, recordSize, offset, n, 1, [&](uint32_t p, int) { return Read(s.inverseStartLifetime, p); });
        return;
    default:
        break;
    }
    if (stream >= ParticleSystemVertexStream::SeedRandomX && stream <= ParticleSystemVertexStream::SeedRandomXYZW)
        WriteComponents(buffer, recordSize, offset, n, k, [&](uint32_t p, int c) {
            return SeedRandomComponent(s.randomSeed != nullptr ? s.randomSeed[p] : 0u, uint32_t(c));
        });
    else if (stream >= ParticleSystemVertexStream::AgeRandomX && stream <= ParticleSystemVertexStream::AgeRandomXYZW)
        WriteComponents(buffer, recordSize, offset, n, k, [&](uint32_t p, int c) {
            return AgeRandomComponent(s.randomSeed != nullptr ? s.randomSeed[p] : 0u, Read(s.agePercent, p), uint32_t(c));
        });
    else if (stream >= ParticleSystemVertexStream::Custom1X && stream <= ParticleSystemVertexStream::Custom2XYZW)
    {
        const float* const* vector = s.custom[(stream - ParticleSystemVertexStream::Custom1X) / 4];
        WriteComponents(buffer, recordSize, offset, n, k, [&](uint32_t p, int c) { return Read(vector[c], p); });
    }
    else if (stream >= ParticleSystemVertexStream::NoiseAccumX && stream <= ParticleSystemVertexStream::NoiseFrameXYZ)
    {
        const float* const* noise = stream <= ParticleSystemVertexStream::NoiseAccumXYZ ? s.noiseAccum : s.noiseFrame;
        WriteComponents(buffer, recordSize, offset, n, k, [&](uint32_t p, int c) { return Read(noise[c], p); });
    }
}
} // namespace

void FillCustomStreamRecords(const uint8_t* streams, uint8_t* buffer, uint32_t recordSize, const ParticleStreamSource& source,
                             StreamSlotTable& table, bool texCoordsElsewhere)
{
    table = StreamSlotTable();
    uint32_t offset = 0;
    for (int i = 0; i < kMaxParticleVertexStreams && streams[i] != kVertexStreamEnd; ++i)
    {
        const uint8_t stream = streams[i];
        if (stream > kVertexStreamEnd)
        {
            ReportUnexpectedStream(stream);
            continue;
        }
        if (stream <= ParticleSystemVertexStream::Color || (IsTexCoordStream(stream) && texCoordsElsewhere))
        {
            table.slots[stream] = buffer;
            continue;
        }
        const uint32_t size = 4u * uint32_t(GetVertexStreamFloatCount(stream));
        const bool generatorWrites = IsTexCoordStream(stream) || stream == ParticleSystemVertexStream::Center || stream == ParticleSystemVertexStream::Velocity ||
                                     stream == ParticleSystemVertexStream::VertexIndex || stream == ParticleSystemVertexStream::Speed;
        if (generatorWrites)
            table.slots[stream] = buffer + offset;
        else
            WriteRecordStream(stream, buffer, recordSize, offset, source);
        offset += size;
    }
}

ParticleStreamSource MakeParticleStreamSource(const ParticleSystemParticles& ps, uint32_t count, const float* sheetFrames, float sheetFrameCount)
{
    ParticleStreamSource source;
    source.count = count;
    const ParticleFloatArray* sizes = ps.usesCurrentSize ? ps.currentSize : ps.size;
    source.sizeX = sizes[0].data();
    source.sizeY = ps.uses3DSize ? sizes[1].data() : nullptr;
    source.sizeZ = ps.uses3DSize ? sizes[2].data() : nullptr;
    source.rotationZ = ps.rotation[2].data();
    source.rotationX = ps.uses3DRotation ? ps.rotation[0].data() : nullptr;
    source.rotationY = ps.uses3DRotation ? ps.rotation[1].data() : nullptr;
    if (ps.usesAngularVelocity)
    {
        source.angularVelocityZ = ps.angularVelocity[2].data();
        source.angularVelocityX = ps.uses3DRotation ? ps.angularVelocity[0].data() : nullptr;
        source.angularVelocityY = ps.uses3DRotation ? ps.angularVelocity[1].data() : nullptr;
    }
    source.agePercent = ps.agePercent.data();
    source.inverseStartLifetime = ps.invStartLifetime.data();
    source.randomSeed = ps.randomSeed.data();
    source.sheetFrames = sheetFrames;
    source.sheetFrameCount = sheetFrameCount;
    for (int set = 0; set < 2; ++set)
        if (ps.usesCustomData[set])
            for (int c = 0; c < 4; ++c)
                source.custom[set][c] = ps.customData[set][c].data();
    for (int axis = 0; axis < 3; ++axis)
    {
        source.noiseAccum[axis] = ps.usesNoiseA ? ps.noiseA[axis].data() : nullptr;
        source.noiseFrame[axis] = ps.usesNoiseB ? ps.noiseB[axis].data() : nullptr;
    }
    return source;
}
