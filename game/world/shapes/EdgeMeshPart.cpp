#include "game/world/shapes/EdgeMeshPart.h"

#include <cmath>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/shapes/OutlinePoint.h"
#include "game/world/shapes/OutlineHandle.h"

using RederEngine::Vector3;
using System::Collections::Generic::List;

void EdgeMeshPart::ctor(int32_t n)
{
    vertices = New<List<Vector3>>(n);
    triangles = New<List<int32_t>>(6 * n);
    uvs = New<List<RederEngine::Vector2>>(n);
    normals = New<List<Vector3>>(n);
    colors = New<List<RederEngine::Color>>(n);
}

void EdgeMeshPart::Append(Ref<EdgeMeshPart> other)
{
    const int32_t o = get_VertexCount();
    for (const Vector3& v : *other->vertices)
        vertices->Add(v);
    for (const RederEngine::Vector2& uv : *other->uvs)
        uvs->Add(uv);
    for (const Vector3& normal : *other->normals)
        normals->Add(normal);
    for (const RederEngine::Color& c : *other->colors)
        colors->Add(c);
    for (int32_t i = 0; i < other->triangles->get_Count(); ++i)
    {
        other->triangles->set_Item(i, (*other->triangles)[i] + o);
        triangles->Add((*other->triangles)[i]);
    }
}

Ref<RederEngine::Mesh> EdgeMeshPart::ToMesh()
{
    Ref<RederEngine::Mesh> mesh = New<RederEngine::Mesh>();
    mesh->MarkDynamic();
    mesh->SetVertices(vertices);
    mesh->SetUVs(0, uvs);
    mesh->SetTriangles(triangles, 0);
    mesh->SetNormals(normals);
    if (colors->get_Count() > 0)
        mesh->SetColors(colors);
    return mesh;
}

Vector3 EdgeMeshPart::SortAnchor()
{
    if (hasAnchor)
        return anchor;
    Vector3 sum{0.0f, 0.0f, 0.0f};
    for (const Vector3& v : *vertices)
        sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
    const float n = static_cast<float>(get_VertexCount());
    return {sum.x / n, sum.y / n, sum.z / n};
}

Ref<EdgeMeshPart> EdgePartList::AddPart(int32_t capacity, Ref<EdgePartOwner> owner)
{
    Ref<EdgeMeshPart> part = New<EdgeMeshPart>(capacity);
    part->owner = owner;
    parts->Add(part);
    return part;
}

Ref<RederEngine::Mesh> EdgePartList::BuildMesh()
{
    parts->Sort(System::Comparison<EdgeMeshPart>::FromLambda([](Ref<EdgeMeshPart> a, Ref<EdgeMeshPart> b) {
        return OutlineMath::TruncatedThousandths(a->SortAnchor().y - b->SortAnchor().y);
    }));
    Ref<EdgeMeshPart> merged = New<EdgeMeshPart>();
    for (const Ref<EdgeMeshPart>& part : *parts)
        merged->Append(part);
    return merged->ToMesh();
}

PieceSpan PieceSpan::Make(Ref<AtlasFrame> region, bool horizontal, float factor)
{
    const RederEngine::Vector2 size = region->get_Size();
    return {region, (horizontal ? size.x : size.y) * factor};
}

REDER_CLASS_BEGIN(EdgePartOwner, "", "EdgePartOwner")
    REDER_FIELD(pointIndex);
    REDER_FIELD(isCorner);
    REDER_CONSTRUCTOR(void(int32_t, bool));
REDER_CLASS_END()

REDER_CLASS_BEGIN(EdgeMeshPart, "", "EdgeMeshPart")
    REDER_FIELD(owner);
    REDER_FIELD(hasAnchor);
    REDER_FIELD(anchor);
    REDER_FIELD(vertices);
    REDER_FIELD(triangles);
    REDER_FIELD(uvs);
    REDER_FIELD(normals);
    REDER_FIELD(colors);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(Append);
    REDER_METHOD(ToMesh);
    REDER_METHOD(SortAnchor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EdgePartList, "", "EdgePartList")
    REDER_FIELD(parts);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AddPart);
    REDER_METHOD(BuildMesh);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(PieceSpan, "", "PieceSpan")
    REDER_FIELD(region);
    REDER_FIELD(length);
REDER_VALUE_TYPE_END()
