// The emission elements of mesh shapes: every triangle (by area) or line segment (by length) of
// the selected sub-meshes, and a lookup table of at most 50 entries that starts area-weighted
// picking near its target. Geometry is read through a plain view, so any mesh or sprite can be a
// source.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"

// The topologies of sub-meshes.
enum ShapeMeshTopology : int32_t
{
    kShapeMeshTriangles = 0,
    kShapeMeshTriangleStrip = 1,
    kShapeMeshQuads = 2,
    kShapeMeshLines = 3,
    kShapeMeshLineStrip = 4,
};

struct ShapeSubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kShapeMeshTriangles;
};

// One vertex channel: a pointer and a byte stride; no data means the channel is absent.
struct ShapeVertexChannel
{
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
};

// A skinned mesh renderer's current pose: a skin matrix per bone and each vertex's bones and
// weights (one bone: an int32 bone number; two: two weights then two bone numbers; four: four and
// four). Bones per vertex 0: the geometry is not skinned. Blend shapes, when the renderer weights
// some, add their deltas to a vertex first through blend (with blendContext).
struct ShapeMeshPose
{
    int32_t bonesPerVertex = 0;
    int32_t boneCount = 0;
    const Matrix4x4f* skinMatrices = nullptr;
    const void* weights = nullptr;
    void (*blend)(const void* context, uint32_t vertex, float (&position)[3], float (&normal)[3]) = nullptr;
    const void* blendContext = nullptr;
};

struct ShapeMeshGeometry
{
    ShapeVertexChannel positions;
    ShapeVertexChannel normals;
    ShapeVertexChannel colors;
    // Colours as four bytes (else four floats).
    bool byteColors = true;
    ShapeVertexChannel uvs[8];
    uint32_t vertexCount = 0;
    const uint8_t* indices = nullptr;
    uint32_t indexBytes = 0;
    bool indices32 = false;
    const ShapeSubMesh* subMeshes = nullptr;
    size_t subMeshCount = 0;
    ShapeMeshPose pose;
};

struct MeshElement
{
    float size;
    uint32_t indices[3];
    uint32_t subMeshOrdinal;
};

struct MeshElementLookupEntry
{
    float start;
    uint32_t element;
};

struct ShapeMeshElements
{
    explicit ShapeMeshElements(MemLabelId label) : elements(label), elementLookup(label) {}
    void Clear()
    {
        elements.clear();
        elementLookup.clear();
        selectedSubMeshes = 0;
        totalSize = 0.0f;
    }

    dynamic_array<MeshElement> elements;
    dynamic_array<MeshElementLookupEntry> elementLookup;
    size_t selectedSubMeshes = 0;
    float totalSize = 0.0f;
    int32_t cornersPerElement = 3;
};

// Rebuilds out from the geometry's sub-meshes (only materialIndex with useMaterialIndex). False,
// with out cleared, for geometry that cannot be emitted from: quads or an unknown topology, no
// positions, or an index past the vertices.
bool BuildShapeMeshElements(const ShapeMeshGeometry& geometry, bool useMaterialIndex, int32_t materialIndex, bool buildLookup,
                            ShapeMeshElements& out);

// Barycentric weights of a triangle point from two draws, folded back into the triangle.
inline void MeshTriangleWeights(float r1, float r2, float (&w)[3])
{
    const bool folded = r1 + r2 > 1.0f;
    w[0] = folded ? 1.0f - r1 : r1;
    w[1] = folded ? 1.0f - r2 : r2;
    w[2] = 1.0f - w[0] - w[1];
}
