#include "game/world/decoration/AtlasSpriteGenerator.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/characters/pose/PlacedItem.h"
#include "engine/scripting/runtime/ManagedDateTime.h"

using RederEngine::Color;
using RederEngine::Vector3;

namespace
{
void PlaceTransform(const Ref<RederEngine::Transform>& transform, const Ref<PlacedItem>& item, const Ref<RederEngine::Transform>& parent, Vector3 scale)
{
    transform->SetParent(parent, false);
    transform->set_localPosition(item->position);
    transform->set_localRotation(item->rotation);
    transform->set_localScale(scale);
}
} // namespace
void AtlasSpriteEntry::ctor()
{
    key = Str("");
    frame = New<AtlasFrame>();
}

Ref<AtlasMeshData> AtlasSpriteEntry::GetMeshData()
{
    if (!HasMesh())
        ThrowNew<System::InvalidOperationException>(System::String::Concat(Str(kNoMeshText), key));
    return meshData;
}

Ref<RederEngine::Mesh> AtlasSpriteEntry::BuildMesh()
{
    Ref<AtlasMeshData> data = GetMeshData();
    Ref<RederEngine::Mesh> mesh = New<RederEngine::Mesh>();
    mesh->set_vertices(data->vertices);
    mesh->set_triangles(data->triangles);
    return mesh;
}

void AtlasSpriteEntry::EnsureSprite(Ref<FrameAtlas> atlas)
{
    if (RederEngine::Object::OperatorBool(sprite))
        return;
    Ref<AtlasFrame> standing = AtlasFrame::Copy(frame);
    const float height = frame->bottomRight.y - frame->topLeft.y;
    standing->offset = {0.0f, height * 0.01f * 0.5f * 100.0f};
    sprite = atlas->CreateSprite(standing);
}

int32_t AtlasSpritePiece::get_VariantCount()
{
    return RederEngine::Object::OperatorBool(materialSet) ? materialSet->get_Count() : 0;
}

void AtlasSpritePiece::SetVariant(int32_t index)
{
    if (index < 0 || !RederEngine::Object::OperatorBool(materialSet))
        return;
    renderer->set_sharedMaterial(materialSet->Get(nullptr, index));
}

void AtlasSpritePiece::Place(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    PlaceTransform(get_transform(), item, parent, item->get_Scale3());
    SetColor(item->color);
    if (item->variant >= 0)
        SetVariant(item->variant);
}

Ref<IPlaceable> AtlasSpritePiece::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    Ref<AtlasSpritePiece> copy = Cast<AtlasSpritePiece>(RederEngine::Object::Instantiate(this));
    copy->Place(item, parent);
    return copy;
}

Ref<IPlaceable> AtlasSpriteGenerator::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    if (StaticsOf<AtlasSpriteGenerator>().BatchAtlasSprites && MeshBatcher::get_Current())
        return CreateBatched((*entries)[item->prefabIndex], item);
    return CreateObject(item, parent);
}

Ref<IPlaceable> AtlasSpriteGenerator::CreateBatched(const Ref<AtlasSpriteEntry>& entry, const Ref<PlacedItem>& item)
{
    Ref<RederEngine::Sprite> sprite = entry->sprite;
    Ref<RederEngine::Material> material =
        RederEngine::Object::OperatorBool(materialSet) ? materialSet->Get(sprite->get_texture(), std::max(0, item->variant)) : atlas->material;
    RederEngine::Matrix4x4 matrix = RederEngine::Matrix4x4::TRS(item->position, item->rotation, item->get_Scale3());
    Ref<MeshBatcher> batcher = MeshBatcher::get_Current();
    Ref<BatchColorRange> handle = batcher->AddSprite(sprite->get_vertices(), sprite->get_triangles(), sprite->get_uv(), material, matrix, sprite->get_bounds(), item->color);
    if (StaticsOf<AtlasSpriteGenerator>().BuildMeshLayers && entry->HasMesh())
    {
        matrix.e23 += item->scale.x * kLayerDepth;
        batcher->AddPlainMesh(meshLayerMaterial, matrix, sprite->get_bounds(), entry->meshData->vertices, entry->meshData->triangles, nullptr, nullptr, nullptr);
    }
    return handle;
}

Ref<IPlaceable> AtlasSpriteGenerator::CreateObject(const Ref<PlacedItem>& item, const Ref<RederEngine::Transform>& parent)
{
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str(kPieceName));
    Ref<AtlasSpritePiece> piece = owner->AddComponent<AtlasSpritePiece>();
    piece->renderer = owner->AddComponent<RederEngine::SpriteRenderer>();
    piece->renderer->set_sharedMaterial(atlas->material);
    piece->materialSet = materialSet;
    const int32_t index = item->prefabIndex;
    if (index >= 0 && index < get_Count())
    {
        Ref<AtlasSpriteEntry> entry = (*entries)[index];
        piece->renderer->set_sprite(entry->sprite);
        if (StaticsOf<AtlasSpriteGenerator>().BuildMeshLayers && entry->HasMesh())
        {
            Ref<RederEngine::GameObject> layer = New<RederEngine::GameObject>(Str(kLayerName));
            layer->get_transform()->SetParent(piece->get_transform(), false);
            layer->get_transform()->set_localPosition({0.0f, 0.0f, kLayerDepth});
            layer->AddComponent<RederEngine::MeshRenderer>()->set_sharedMaterial(meshLayerMaterial);
            layer->AddComponent<RederEngine::MeshFilter>()->set_sharedMesh(entry->BuildMesh());
        }
    }
    piece->Place(item, parent);
    return piece;
}

Ref<System::String> AtlasSpriteGenerator::GetName(int32_t index)
{
    return index < 0 ? Str(kNoEntryName) : (*entries)[index]->key;
}

void AtlasSpriteGenerator::RebuildCache()
{
    if (ready)
        return;
    for (Ref<AtlasSpriteEntry> entry : *entries)
    {
        Ref<AtlasEntry> found = atlas->GetFrameAndSprite(entry->key);
        entry->frame = found->frame;
        entry->sprite = found->sprite;
    }
    for (Ref<AtlasSpriteEntry> entry : *entries)
        entry->EnsureSprite(atlas);
    if (RederEngine::Object::OperatorBool(queueFollower))
        queueFollower->set_renderQueue(atlas->material->get_renderQueue());
    ready = true;
}

void AtlasSpriteGenerator::ClearCache()
{
    for (Ref<AtlasSpriteEntry> entry : *entries)
        entry->sprite = nullptr;
    if (RederEngine::Object::OperatorBool(materialSet))
        materialSet->Clear();
}

REDER_CLASS_BEGIN(AtlasSpriteEntry, "", "AtlasSpriteEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(meshData);
    REDER_FIELD(key);
    REDER_FIELD(frame);
    REDER_FIELD(sprite);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(HasMesh);
    REDER_METHOD(GetMeshData);
    REDER_METHOD(BuildMesh);
    REDER_METHOD(EnsureSprite);
REDER_CLASS_END()
REDER_CLASS_BEGIN(AtlasSpritePiece, "", "AtlasSpritePiece")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_IMPLEMENTS(IVariantTarget);
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(renderer);
    REDER_FIELD(materialSet);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(get_VariantCount);
    REDER_METHOD(get_CurrentVariant);
    REDER_METHOD(VariantName);
    REDER_METHOD(SetVariant);
    REDER_METHOD(Place);
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
REDER_CLASS_END()
REDER_CLASS_BEGIN(AtlasSpriteGenerator, "", "AtlasSpriteGenerator")
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(atlas);
    REDER_FIELD(entries);
    REDER_FIELD(queueFollower);
    REDER_FIELD(meshLayerMaterial);
    REDER_FIELD(materialSet);
    REDER_FIELD_ACCESS(ready, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(BuildMeshLayers);
    REDER_STATIC_FIELD(BatchAtlasSprites);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
    REDER_METHOD(Unlock);
REDER_CLASS_END()
