// The pieces of a shape's edge mesh: each corner, cap and outline segment collects its quads in an
// EdgeMeshPart; the build's EdgePartList merges them, lowest first, into one mesh.
#pragma once
#include "api/core/Mesh.h"
#include "game/characters/rig/FrameAtlas.h"

// The outline point a part starts at; the flag marks corner parts.
class EdgePartOwner final : public System::Object
{
    REDER_CLASS(EdgePartOwner, System::Object);
    void ctor(int32_t point, bool corner)
    {
        pointIndex = point;
        isCorner = corner;
    }
    int32_t pointIndex;
    bool isCorner;
};

class EdgeMeshPart final : public System::Object
{
    REDER_CLASS(EdgeMeshPart, System::Object);
    void ctor() { ctor(0); }
    // Room for n vertices and 6n indices.
    void ctor(int32_t n);
    // Adds the other part's geometry, its indices moved past this part's vertices.
    void Append(Ref<EdgeMeshPart> other);
    // A new dynamic mesh; colours only when the part has some.
    Ref<RederEngine::Mesh> ToMesh();
    // The anchor when set, else the mean of the vertices.
    RederEngine::Vector3 SortAnchor();
    int32_t get_VertexCount() const { return vertices->get_Count(); }

    Ref<EdgePartOwner> owner;
    bool hasAnchor;
    RederEngine::Vector3 anchor;
    Ref<System::Collections::Generic::List<RederEngine::Vector3>> vertices;
    Ref<System::Collections::Generic::List<int32_t>> triangles;
    Ref<System::Collections::Generic::List<RederEngine::Vector2>> uvs;
    Ref<System::Collections::Generic::List<RederEngine::Vector3>> normals;
    Ref<System::Collections::Generic::List<RederEngine::Color>> colors;
};

class EdgePartList final : public System::Object
{
    REDER_CLASS(EdgePartList, System::Object);
    void ctor() { parts = New<System::Collections::Generic::List<EdgeMeshPart>>(); }
    Ref<EdgeMeshPart> AddPart(int32_t capacity, Ref<EdgePartOwner> owner);
    // Sorts the parts by height (less than 0.001 apart counts as level) and merges them in that
    // order, which is also the order of their vertices in the mesh.
    Ref<RederEngine::Mesh> BuildMesh();

    Ref<System::Collections::Generic::List<EdgeMeshPart>> parts;
};

// A piece laid along an edge and its length there, in shape units.
struct PieceSpan
{
    Ref<AtlasFrame> region;
    float length;

    // The region's width (horizontal) or height in units, times the factor.
    static PieceSpan Make(Ref<AtlasFrame> region, bool horizontal, float factor);
};
REDER_VALUE_TYPE(PieceSpan);
