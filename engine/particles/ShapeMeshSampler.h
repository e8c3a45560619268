// The points of mesh geometry that a group of four new particles starts at, four lanes at a time:
// a vertex (at random or by number), a point on an element's edges or inside it by area, with the
// position, normal, colour and texture coordinate found there.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/particles/ShapeMeshElements.h"
#include "engine/particles/ShapeRandom.h"

class ShapeModule;
class ShapeTextureSampler;

typedef uint32_t LaneIndices[4];

// One group's working set, a lane per particle; position and normal become the shape batch's
// position and direction.
struct MeshSample
{
    Lanes position[3];
    Lanes normal[3];
    ColorRGBA32 color[4];
    Lanes uv[2];
};

// Reads the geometry the module acquired. Every sampler ends with the texture tint (when the
// module has texture data) and the push along the normal by m_MeshNormalOffset. ByteColors: the
// vertex colours are four bytes, read as they are; else four floats, converted. The format is
// chosen once per emission, never per vertex.
template<bool ByteColors>
class MeshSampler
{
public:
    MeshSampler(const ShapeModule& module, const ShapeMeshGeometry& geometry, const ShapeTextureSampler& texture);

    // A random corner of a random element (two integer draws); without vertex colours the
    // element's material colour.
    void SampleMeshRandomVertex(SimdRandom& random, MeshSample& out) const;
    // Vertices by number: the vertex colour or white, never a material colour.
    void SampleMeshVertex(const LaneIndices& vertexNumbers, MeshSample& out) const;
    // Points on the perimeters at fractions of the total size: each side takes a third of its
    // element, whatever its length; a segment (a, b, b) runs from a to b.
    void SampleMeshEdge(const Lanes& fractions, MeshSample& out) const;
    // Points inside the elements at fractions of the total size, by two float draws.
    void SampleMeshTriangle(const Lanes& fractions, SimdRandom& random, MeshSample& out) const;

    // The element holding each fraction of the total size, and the fraction inside it.
    void FindMeshElement(const Lanes& fractions, LaneIndices& elements, Lanes& inside) const;
    // Position, normal, colour and texture coordinate of four vertices, blended and skinned by
    // the pose.
    void FetchMeshVertices(const LaneIndices& vertexNumbers, MeshSample& out) const;

private:
    void Skin(uint32_t vertex, Vector3f& position, Vector3f& normal) const;
    uint32_t FindElement(float fraction, float& inside) const;
    // The weighted point of each lane's element corners; colours through ByteScale.
    void Interpolate(const LaneIndices& elements, const Lanes (&weights)[3], MeshSample& out) const;
    ColorRGBA32 MaterialColor(uint32_t element) const;
    void FinishSample(MeshSample& out) const;

    const ShapeModule& m_Module;
    const ShapeMeshGeometry& m_Geometry;
    const ShapeTextureSampler& m_Texture;
    const ShapeVertexChannel& m_UV;
    bool m_VertexColors;
};
