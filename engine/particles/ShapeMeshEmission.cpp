// Emission from mesh geometry: particles start on vertices, on the edges of the elements or inside
// them by area, take the geometry's normal as direction and its vertex or material colour, and
// are tinted by the texture at the vertex's texture coordinate.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/math/FloatMath.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ShapeBatch.h"
#include "engine/particles/ShapeModule.h"
#include "engine/particles/ShapeTextureSampler.h"

namespace
{
constexpr ColorRGBA32 kOpaqueWhite{255, 255, 255, 255};

struct MeshVertex
{
    Vector3f position;
    Vector3f normal{0.0f, 0.0f, 1.0f};
    ColorRGBA32 color = kOpaqueWhite;
    float u = 0.0f, v = 0.0f;
};

struct MeshSampler
{
    const ShapeModule& module;
    const ShapeMeshGeometry& geometry;
    const ShapeVertexChannel& uv;
    bool vertexColors;

    MeshVertex FetchMeshVertices(uint32_t vertex) const
    {
        MeshVertex out;
        std::memcpy(&out.position, geometry.positions.data + size_t(vertex) * geometry.positions.stride, sizeof(Vector3f));
        if (geometry.normals.data != nullptr)
            std::memcpy(&out.normal, geometry.normals.data + size_t(vertex) * geometry.normals.stride, sizeof(Vector3f));
        if (vertexColors)
        {
            const uint8_t* color = geometry.colors.data + size_t(vertex) * geometry.colors.stride;
            if (geometry.byteColors)
                std::memcpy(&out.color, color, 4);
            else
            {
                ColorRGBAf value;
                std::memcpy(&value, color, sizeof(value));
                out.color = ColorRGBA32(value);
            }
        }
        if (uv.data != nullptr)
        {
            float coordinates[2];
            std::memcpy(coordinates, uv.data + size_t(vertex) * uv.stride, sizeof(coordinates));
            out.u = coordinates[0];
            out.v = coordinates[1];
        }
        if (geometry.pose.blend != nullptr)
        {
            float position[3] = {out.position.x, out.position.y, out.position.z};
            float normal[3] = {out.normal.x, out.normal.y, out.normal.z};
            geometry.pose.blend(geometry.pose.blendContext, vertex, position, normal);
            out.position = Vector3f(position[0], position[1], position[2]);
            out.normal = Vector3f(normal[0], normal[1], normal[2]);
        }
        if (geometry.pose.bonesPerVertex != 0 && geometry.pose.boneCount > 0)
            Skin(vertex, out);
        return out;
    }

    // The vertex moved by the weighted skin matrices of its bones (the normal is not renormalised).
    void Skin(uint32_t vertex, MeshVertex& v) const
    {
        const ShapeMeshPose& pose = geometry.pose;
        int32_t bones[4] = {0, 0, 0, 0};
        float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        int n = pose.bonesPerVertex;
        if (n == 1)
            std::memcpy(bones, static_cast<const int32_t*>(pose.weights) + vertex, 4);
        else if (n == 2)
        {
            const uint8_t* record = static_cast<const uint8_t*>(pose.weights) + size_t(vertex) * 16;
            std::memcpy(weights, record, 8);
            std::memcpy(bones, record + 8, 8);
        }
        else
        {
            n = 4;
            const uint8_t* record = static_cast<const uint8_t*>(pose.weights) + size_t(vertex) * 32;
            std::memcpy(weights, record, 16);
            std::memcpy(bones, record + 16, 16);
        }
        Matrix4x4f m;
        for (int e = 0; e < 16; ++e)
            m.m_Data[e] = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            const Matrix4x4f& bone = pose.skinMatrices[bones[k]];
            for (int e = 0; e < 16; ++e)
                m.m_Data[e] += bone.m_Data[e] * weights[k];
        }
        v.position = m.MultiplyPoint3(v.position);
        v.normal = m.MultiplyVector3(v.normal);
    }

    // The weighted point of an element's three corners, shared by the edge and triangle samplers.
    MeshVertex Interpolate(const MeshElement& element, const float (&w)[3]) const
    {
        MeshVertex out;
        out.position = Vector3f(0, 0, 0);
        out.normal = Vector3f(0, 0, 0);
        uint32_t channels[4] = {0, 0, 0, 0};
        for (int k = 0; k < 3; ++k)
        {
            const MeshVertex corner = FetchMeshVertices(element.indices[k]);
            out.position += corner.position * w[k];
            out.normal += corner.normal * w[k];
            out.u += corner.u * w[k];
            out.v += corner.v * w[k];
            const uint32_t weight = uint32_t((w[k] > 0.0f ? std::min(w[k], 1.0f) : 0.0f) * 255.0f);
            const uint8_t bytes[4] = {corner.color.r, corner.color.g, corner.color.b, corner.color.a};
            for (int c = 0; c < 4; ++c)
                channels[c] += ByteMultiply(bytes[c], weight);
        }
        out.color = vertexColors ? ColorRGBA32(uint8_t(std::min(channels[0], 255u)), uint8_t(std::min(channels[1], 255u)),
                                               uint8_t(std::min(channels[2], 255u)), uint8_t(std::min(channels[3], 255u)))
                                 : MaterialColor(element);
        return out;
    }

    // A corner of an element; without vertex colours it takes its sub-mesh's material colour.
    MeshVertex SampleMeshRandomVertex(const MeshElement& element, uint32_t corner) const
    {
        MeshVertex out = FetchMeshVertices(element.indices[corner]);
        if (!vertexColors)
            out.color = MaterialColor(element);
        return out;
    }

    // A vertex by number: material colours are not used, whatever the sub-mesh.
    MeshVertex SampleMeshVertex(uint32_t vertex) const { return FetchMeshVertices(vertex); }

    // A point on the perimeter of the element at fraction f: each side takes a third, whatever its length.
    MeshVertex SampleMeshEdge(float f) const
    {
        float g;
        const MeshElement& element = module.meshElements.elements[FindMeshElement(f, g)];
        const float o = module.meshElements.cornersPerElement == 3 ? g * 3.0f : g;
        const float w[3] = {Clamp01(1.0f - o) + Clamp01(o - 2.0f), Clamp01(o) - Clamp01(o - 1.0f), Clamp01(o - 1.0f) - Clamp01(o - 2.0f)};
        return Interpolate(element, w);
    }

    // A point inside the element at fraction f, by the two barycentric draws.
    MeshVertex SampleMeshTriangle(float f, float r1, float r2) const
    {
        float unused;
        const MeshElement& element = module.meshElements.elements[FindMeshElement(f, unused)];
        float w[3];
        MeshTriangleWeights(r1, r2, w);
        return Interpolate(element, w);
    }

    ColorRGBA32 MaterialColor(const MeshElement& element) const
    {
        return element.subMeshOrdinal < module.subMeshColors.size() ? module.subMeshColors[element.subMeshOrdinal] : kOpaqueWhite;
    }

    // The element holding fraction f of the total size, and f's fraction inside it.
    uint32_t FindMeshElement(float f, float& inside) const
    {
        const ShapeMeshElements& mesh = module.meshElements;
        const size_t E = mesh.elements.size();
        // A phase run to infinity gives NaN: it picks the first element.
        f = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
        const float u = f * mesh.totalSize;
        float c = 0.0f;
        size_t e = 0;
        const size_t n = mesh.lookup.size();
        if (n > 0)
        {
            const size_t b = std::min(size_t(std::nearbyint(f * float(n))), n - 1);
            c = mesh.lookup[b].start;
            e = mesh.lookup[b].element;
        }
        inside = 0.0f;
        if (c <= u)
        {
            for (size_t j = e; j < E; ++j)
            {
                const float size = mesh.elements[j].size;
                c += size;
                if (c >= u)
                {
                    inside = size > 0.0f ? (u - (c - size)) / size : 0.0f;
                    return uint32_t(j);
                }
            }
            return 0;
        }
        for (size_t j = e; j-- > 0;)
        {
            const float size = mesh.elements[j].size;
            c -= size;
            if (c < u)
            {
                inside = size > 0.0f ? (u - (size + c)) / size + 1.0f : 0.0f;
                return uint32_t(j);
            }
        }
        return 0;
    }
};

// A fraction of the total size from a phase running over [previous, current] in the step.
float PhaseFraction(const ShapeModule& m, const ShapeEmitTiming& timing, uint64_t k, bool pingPong)
{
    float p = m.meshSpawnPhase + (m.meshSpawnPhasePrevious - m.meshSpawnPhase) * timing.At(k);
    if (m.m_MeshSpawn.spread > 0.0f)
        p = m.m_MeshSpawn.spread * std::floor(p / m.m_MeshSpawn.spread);
    if (!pingPong)
    {
        const float f = p - std::trunc(p);
        return f < 0.0f ? f + 1.0f : f;
    }
    float b = std::fabs(p - 2.0f * std::trunc(p / 2.0f));
    if (b >= 1.0f)
        b = 2.0f - b - 1e-06f;
    return b - std::floor(b);
}
} // namespace

void ShapeModule::EmitFromMesh(ParticleSystemParticles& particles, const ShapeEmitTiming& timing, const EmitterAxes& emitterMatrix,
                               const ShapeMatrix& shape, uint64_t firstIndex, bool writeAxisOfRotation)
{
    const ShapeMeshGeometry& geometry = *meshData;
    const uint32_t V = geometry.vertexCount;
    if (V == 0)
        return;
    const MeshSampler sampler{*this, geometry, geometry.uvs[m_TextureUVChannel], m_UseMeshColors && geometry.colors.data != nullptr};
    ShapeTextureSampler texture;
    texture.Init(*this);
    ShapeBatchVariation variation;
    variation.randomDirectionAmount = randomDirectionAmount;
    variation.sphericalDirectionAmount = sphericalDirectionAmount;
    variation.randomPositionAmount = randomPositionAmount;
    variation.alignToDirection = alignToDirection;
    variation.writeAxisOfRotation = writeAxisOfRotation;
    const size_t E = meshElements.elements.size();
    const uint32_t corners = uint32_t(std::max(meshElements.cornersPerElement, 1));
    const int32_t mode = m_MeshSpawn.mode;

    for (uint64_t i = firstIndex; i < particles.GetParticleCount(); i += 4)
    {
        MeshVertex samples[4];
        const uint64_t k0 = i - firstIndex;
        if (placementMode == kMeshPlacementVertex && mode == kMultiModeRandom)
        {
            uint32_t elementDraw[4], cornerDraw[4];
            random.Next(elementDraw);
            random.Next(cornerDraw);
            for (int j = 0; j < 4; ++j)
                samples[j] = sampler.SampleMeshRandomVertex(meshElements.elements[elementDraw[j] % E], cornerDraw[j] % corners);
        }
        else if (placementMode == kMeshPlacementVertex)
        {
            for (int j = 0; j < 4; ++j)
            {
                const uint32_t s = meshEmittedCount + uint32_t(k0 + uint64_t(j));
                uint32_t vertex = s % V;
                if (mode != kMultiModeLoop)
                {
                    const uint32_t m = s % (2 * V);
                    vertex = m < V ? m : 2 * V - 1 - m;
                }
                samples[j] = sampler.SampleMeshVertex(vertex);
            }
        }
        else if (placementMode == kMeshPlacementEdge)
        {
            Lanes rho;
            if (mode == kMultiModeRandom)
                random.NextFloat(rho);
            for (int j = 0; j < 4; ++j)
            {
                float f;
                if (mode == kMultiModeRandom)
                    f = m_MeshSpawn.spread > 0.0f ? m_MeshSpawn.spread * std::floor(rho[j] / m_MeshSpawn.spread) : rho[j];
                else
                    f = PhaseFraction(*this, timing, k0 + uint64_t(j), mode != kMultiModeLoop);
                samples[j] = sampler.SampleMeshEdge(f);
            }
        }
        else
        {
            Lanes rho, r1, r2;
            random.NextFloat(rho);
            random.NextFloat(r1);
            random.NextFloat(r2);
            for (int j = 0; j < 4; ++j)
                samples[j] = sampler.SampleMeshTriangle(rho[j], r1[j], r2[j]);
        }

        ShapeBatch batch;
        for (int j = 0; j < 4; ++j)
        {
            MeshVertex& sample = samples[j];
            if (texture.HasTextureData())
            {
                const Lanes u = {sample.u * 0.9999f - std::floor(sample.u * 0.9999f), 0, 0, 0};
                const Lanes v = {sample.v * 0.9999f - std::floor(sample.v * 0.9999f), 0, 0, 0};
                ColorRGBA32 texels[4];
                texture.Sample(u, v, texels);
                sample.color = ColorMultiply(sample.color, texels[0]);
            }
            const Vector3f position = sample.position + sample.normal * m_MeshNormalOffset;
            for (int c = 0; c < 3; ++c)
            {
                batch.position[c][j] = position[c];
                batch.direction[c][j] = sample.normal[c];
            }
        }
        StoreShapeBatch(emitterMatrix, shape, particles, i, batch, random, variation);
        for (int j = 0; j < 4; ++j)
        {
            const size_t index = size_t(i) + size_t(j);
            if (index >= particles.GetParticleCount())
                continue;
            particles.color[index] = ColorMultiply(particles.color[index], samples[j].color);
            if (particles.color[index].a == 0)
                particles.agePercent[index] = kParticleDeadAgePercent;
        }
    }
}
