#include "engine/particles/ShapeMeshSampler.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/math/FloatMath.h"
#include "engine/particles/ShapeModule.h"
#include "engine/particles/ShapeTextureSampler.h"

namespace
{
constexpr ColorRGBA32 kOpaqueWhite{255, 255, 255, 255};

ColorRGBA32 SaturatingAdd(const ColorRGBA32& a, const ColorRGBA32& b)
{
    const auto add = [](uint8_t x, uint8_t y) { return uint8_t(std::min(uint32_t(x) + uint32_t(y), 255u)); };
    return ColorRGBA32(add(a.r, b.r), add(a.g, b.g), add(a.b, b.b), add(a.a, b.a));
}
} // namespace

template<bool ByteColors>
MeshSampler<ByteColors>::MeshSampler(const ShapeModule& module, const ShapeMeshGeometry& geometry, const ShapeTextureSampler& texture)
    : m_Module(module), m_Geometry(geometry), m_Texture(texture), m_UV(geometry.uvs[module.m_TextureUVChannel]),
      m_VertexColors(module.m_UseMeshColors && geometry.colors.data != nullptr)
{
}

template<bool ByteColors>
void MeshSampler<ByteColors>::SampleMeshRandomVertex(SimdRandom& random, MeshSample& out) const
{
    const ShapeMeshElements& mesh = m_Module.meshElements;
    const uint32_t corners = uint32_t(std::max(mesh.cornersPerElement, 1));
    uint32_t elementDraw[4], cornerDraw[4];
    random.Next(elementDraw);
    random.Next(cornerDraw);
    LaneIndices elements, vertices;
    for (int j = 0; j < 4; ++j)
    {
        elements[j] = uint32_t(elementDraw[j] % mesh.elements.size());
        vertices[j] = mesh.elements[elements[j]].indices[cornerDraw[j] % corners];
    }
    FetchMeshVertices(vertices, out);
    if (!m_VertexColors)
        for (int j = 0; j < 4; ++j)
            out.color[j] = MaterialColor(elements[j]);
    FinishSample(out);
}

template<bool ByteColors>
void MeshSampler<ByteColors>::SampleMeshVertex(const LaneIndices& vertexNumbers, MeshSample& out) const
{
    FetchMeshVertices(vertexNumbers, out);
    FinishSample(out);
}

template<bool ByteColors>
void MeshSampler<ByteColors>::SampleMeshEdge(const Lanes& fractions, MeshSample& out) const
{
    LaneIndices elements;
    Lanes inside;
    FindMeshElement(fractions, elements, inside);
    const bool triangles = m_Module.meshElements.cornersPerElement == 3;
    Lanes weights[3];
    for (int j = 0; j < 4; ++j)
    {
        const float o = triangles ? inside[j] * 3.0f : inside[j];
        weights[0][j] = Clamp01(1.0f - o) + Clamp01(o - 2.0f);
        weights[1][j] = Clamp01(o) - Clamp01(o - 1.0f);
        weights[2][j] = Clamp01(o - 1.0f) - Clamp01(o - 2.0f);
    }
    Interpolate(elements, weights, out);
    FinishSample(out);
}

template<bool ByteColors>
void MeshSampler<ByteColors>::SampleMeshTriangle(const Lanes& fractions, SimdRandom& random, MeshSample& out) const
{
    LaneIndices elements;
    Lanes unused;
    FindMeshElement(fractions, elements, unused);
    Lanes r1, r2;
    random.NextFloat(r1);
    random.NextFloat(r2);
    Lanes weights[3];
    for (int j = 0; j < 4; ++j)
    {
        float w[3];
        MeshTriangleWeights(r1[j], r2[j], w);
        for (int k = 0; k < 3; ++k)
            weights[k][j] = w[k];
    }
    Interpolate(elements, weights, out);
    FinishSample(out);
}

template<bool ByteColors>
void MeshSampler<ByteColors>::FindMeshElement(const Lanes& fractions, LaneIndices& elements, Lanes& inside) const
{
    for (int j = 0; j < 4; ++j)
        elements[j] = FindElement(fractions[j], inside[j]);
}

template<bool ByteColors>
uint32_t MeshSampler<ByteColors>::FindElement(float f, float& inside) const
{
    const ShapeMeshElements& mesh = m_Module.meshElements;
    const size_t E = mesh.elements.size();
    // A phase run to infinity gives NaN: it picks the first element.
    f = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
    const float u = f * mesh.totalSize;
    float c = 0.0f;
    size_t e = 0;
    const size_t n = mesh.elementLookup.size();
    if (n > 0)
    {
        const size_t b = std::min(size_t(std::nearbyint(f * float(n))), n - 1);
        c = mesh.elementLookup[b].start;
        e = mesh.elementLookup[b].element;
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

template<bool ByteColors>
void MeshSampler<ByteColors>::FetchMeshVertices(const LaneIndices& vertexNumbers, MeshSample& out) const
{
    const ShapeMeshGeometry& g = m_Geometry;
    for (int j = 0; j < 4; ++j)
    {
        const uint32_t vertex = vertexNumbers[j];
        Vector3f position, normal(0.0f, 0.0f, 1.0f);
        std::memcpy(&position, g.positions.data + size_t(vertex) * g.positions.stride, sizeof(Vector3f));
        if (g.normals.data != nullptr)
            std::memcpy(&normal, g.normals.data + size_t(vertex) * g.normals.stride, sizeof(Vector3f));
        out.color[j] = kOpaqueWhite;
        if (m_VertexColors)
        {
            const uint8_t* color = g.colors.data + size_t(vertex) * g.colors.stride;
            if constexpr (ByteColors)
                std::memcpy(&out.color[j], color, 4);
            else
            {
                ColorRGBAf value;
                std::memcpy(&value, color, sizeof(value));
                out.color[j] = ColorRGBA32(value);
            }
        }
        float uv[2] = {0.0f, 0.0f};
        if (m_UV.data != nullptr)
            std::memcpy(uv, m_UV.data + size_t(vertex) * m_UV.stride, sizeof(uv));
        if (g.pose.blend != nullptr)
        {
            float p[3] = {position.x, position.y, position.z};
            float n[3] = {normal.x, normal.y, normal.z};
            g.pose.blend(g.pose.blendContext, vertex, p, n);
            position = Vector3f(p[0], p[1], p[2]);
            normal = Vector3f(n[0], n[1], n[2]);
        }
        if (g.pose.bonesPerVertex != 0 && g.pose.boneCount > 0)
            Skin(vertex, position, normal);
        for (int c = 0; c < 3; ++c)
        {
            out.position[c][j] = position[c];
            out.normal[c][j] = normal[c];
        }
        out.uv[0][j] = uv[0];
        out.uv[1][j] = uv[1];
    }
}

// The vertex moved by the weighted skin matrices of its bones (the normal is not renormalised).
template<bool ByteColors>
void MeshSampler<ByteColors>::Skin(uint32_t vertex, Vector3f& position, Vector3f& normal) const
{
    const ShapeMeshPose& pose = m_Geometry.pose;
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
    position = m.MultiplyPoint3(position);
    normal = m.MultiplyVector3(normal);
}

template<bool ByteColors>
void MeshSampler<ByteColors>::Interpolate(const LaneIndices& elements, const Lanes (&weights)[3], MeshSample& out) const
{
    MeshSample corners[3];
    for (int k = 0; k < 3; ++k)
    {
        LaneIndices vertices;
        for (int j = 0; j < 4; ++j)
            vertices[j] = m_Module.meshElements.elements[elements[j]].indices[k];
        FetchMeshVertices(vertices, corners[k]);
    }
    for (int j = 0; j < 4; ++j)
    {
        Vector3f position(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f);
        float u = 0.0f, v = 0.0f;
        ColorRGBA32 color(0, 0, 0, 0);
        for (int k = 0; k < 3; ++k)
        {
            const MeshSample& corner = corners[k];
            const float w = weights[k][j];
            position += Vector3f(corner.position[0][j], corner.position[1][j], corner.position[2][j]) * w;
            normal += Vector3f(corner.normal[0][j], corner.normal[1][j], corner.normal[2][j]) * w;
            u += corner.uv[0][j] * w;
            v += corner.uv[1][j] * w;
            color = SaturatingAdd(color, ByteScale(corner.color[j], uint32_t((w > 0.0f ? std::min(w, 1.0f) : 0.0f) * 255.0f)));
        }
        for (int c = 0; c < 3; ++c)
        {
            out.position[c][j] = position[c];
            out.normal[c][j] = normal[c];
        }
        out.uv[0][j] = u;
        out.uv[1][j] = v;
        out.color[j] = m_VertexColors ? color : MaterialColor(elements[j]);
    }
}

template<bool ByteColors>
ColorRGBA32 MeshSampler<ByteColors>::MaterialColor(uint32_t element) const
{
    const uint32_t ordinal = m_Module.meshElements.elements[element].subMeshOrdinal;
    return ordinal < m_Module.subMeshColors.size() ? m_Module.subMeshColors[ordinal] : kOpaqueWhite;
}

template<bool ByteColors>
void MeshSampler<ByteColors>::FinishSample(MeshSample& out) const
{
    if (m_Texture.HasTextureData())
    {
        // 0.9999 keeps a coordinate of 1 on the texture's last texel; outside 0..1 it wraps.
        Lanes u, v;
        for (int j = 0; j < 4; ++j)
        {
            u[j] = out.uv[0][j] * 0.9999f - std::floor(out.uv[0][j] * 0.9999f);
            v[j] = out.uv[1][j] * 0.9999f - std::floor(out.uv[1][j] * 0.9999f);
        }
        ColorRGBA32 texels[4];
        m_Texture.Sample(u, v, texels);
        for (int j = 0; j < 4; ++j)
            out.color[j] = ColorMultiply(out.color[j], texels[j]);
    }
    const float offset = m_Module.m_MeshNormalOffset;
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j)
            out.position[c][j] += out.normal[c][j] * offset;
}

template class MeshSampler<true>;
template class MeshSampler<false>;
