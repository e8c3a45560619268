#include "game/world/decoration/SpriteMeshPiece.h"
#include <algorithm>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PlacedItem.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void SpriteMeshPiece::BuildMesh()
{
    Ref<RederEngine::MeshFilter> filter = GetComponent<RederEngine::MeshFilter>();
    if (RederEngine::Object::OperatorBool(filter->get_sharedMesh()))
        return;
    const Vector3 size = sprite->get_bounds().get_size();
    const Vector2 shift{pivotShift.x * size.x, pivotShift.y * size.y};
    Ref<System::Array<Vector2>> outline = sprite->get_vertices();
    Ref<System::Array<Vector3>> vertices = System::Array<Vector3>::New(outline->get_Length());
    for (int32_t i = 0; i < outline->get_Length(); ++i)
        (*vertices)[i] = {(*outline)[i].x + shift.x, (*outline)[i].y + shift.y, 0.0f};
    Ref<System::Array<uint16_t>> narrow = sprite->get_triangles();
    Ref<System::Array<int32_t>> triangles = System::Array<int32_t>::New(narrow->get_Length());
    for (int32_t i = 0; i < narrow->get_Length(); ++i)
        (*triangles)[i] = (*narrow)[i];
    Ref<RederEngine::Mesh> mesh = New<RederEngine::Mesh>();
    mesh->set_vertices(vertices);
    mesh->set_uv(sprite->get_uv());
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    filter->set_sharedMesh(mesh);
}

void SpriteMeshPiece::ClearMesh()
{
    GetComponent<RederEngine::MeshFilter>()->set_sharedMesh(nullptr);
}

void SpriteMeshPiece::ApplyBoundsAndColor()
{
    Ref<RederEngine::Mesh> mesh = GetComponent<RederEngine::MeshFilter>()->get_mesh();
    Ref<RederEngine::Transform> transform = get_transform();
    const float d = (sortingDepth - transform->get_position().z) / transform->get_lossyScale().z;
    RederEngine::Bounds bounds = mesh->get_bounds();
    const Vector3 size = bounds.get_size();
    bounds.set_center({bounds.m_Center.x, bounds.m_Center.y, std::min(d, 0.0f)});
    bounds.set_size({size.x, size.y, d < 0.0f ? 2.0f * d : 0.0f});
    mesh->set_bounds(bounds);
    ApplyColor(mesh);
}

void SpriteMeshPiece::ApplyColor(Ref<RederEngine::Mesh> mesh)
{
    Ref<System::Array<RederEngine::Color>> colours = System::Array<RederEngine::Color>::New(mesh->get_vertexCount());
    for (int32_t i = 0; i < colours->get_Length(); ++i)
        (*colours)[i] = colour;
    mesh->set_colors(colours);
}

Ref<IPlaceable> SpriteMeshPiece::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    Ref<SpriteMeshPiece> copy = Cast<SpriteMeshPiece>(RederEngine::Object::Instantiate(this));
    Ref<RederEngine::Transform> transform = copy->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition(item->position);
    transform->set_localRotation(item->rotation);
    transform->set_localScale(item->get_Scale3());
    copy->colour = item->color;
    if (RederEngine::Object::OperatorBool(variantValues) && item->variant >= 0)
        copy->sortingDepth = (*variantValues->values)[item->variant];
    return copy;
}

int32_t SpriteMeshPiece::get_VariantCount()
{
    return RederEngine::Object::OperatorBool(variantValues) ? variantValues->values->get_Length() : 0;
}

Ref<System::String> SpriteMeshPiece::VariantName(int32_t index)
{
    return System::String::Concat(Str(kVariantPrefix), System::Single{(*variantValues->values)[index]}.ToString());
}

REDER_CLASS_BEGIN(DepthVariantList, "", "DepthVariantList")
    REDER_FIELD(values);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteMeshPiece, "", "SpriteMeshPiece")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(sprite);
    REDER_FIELD(colour);
    REDER_FIELD(variantValues);
    REDER_FIELD(sortingDepth);
    REDER_FIELD(pivotShift);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
    REDER_METHOD(BuildMesh);
    REDER_METHOD(ClearMesh);
    REDER_METHOD(Start);
    REDER_METHOD(ApplyBoundsAndColor);
    REDER_METHOD(ApplyColor);
    REDER_METHOD(get_VariantCount);
    REDER_METHOD(VariantName);
    REDER_METHOD(get_Name);
REDER_CLASS_END()
