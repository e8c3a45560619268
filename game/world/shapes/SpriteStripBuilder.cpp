#include "game/world/shapes/SpriteStripBuilder.h"

#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Texture.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/ropes/StripMesh.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/characters/pose/PlacedItem.h"

void SpriteStripBuilder::ctor()
{
    length = 4.0f;
    color = {0.5f, 0.5f, 0.5f, 0.5f};
}

void SpriteStripBuilder::Awake()
{
    cachedTransform = get_transform();
    SetFlipped(flipped);
}

Ref<StripLayout> SpriteStripBuilder::ComputeLayout(Ref<FrameAtlas> atlas, Ref<AtlasFrame> entry, int32_t textureHeight, float stripLength, bool flip)
{
    const RederEngine::Vector2 pixels{entry->get_Size().x * 100.0f, entry->get_Size().y * 100.0f};
    Ref<StripLayout> layout = New<StripLayout>();
    layout->width = pixels.x * stripLength / pixels.y;
    layout->height = flip ? -stripLength : stripLength;
    layout->texScale = stripLength * float(textureHeight) / pixels.y;
    // The sheet's own size converts pixels to texture coordinates.
    const RederEngine::Vector2 start = atlas->PixelToUv(entry->topLeft.x, flip ? entry->topLeft.y : entry->bottomRight.y);
    layout->uStart = start.x;
    layout->vStart = start.y;
    return layout;
}

RederEngine::Color32 SpriteStripBuilder::ToColor32(RederEngine::Color colour)
{
    auto channel = [](float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

void SpriteStripBuilder::SetFlipped(bool flip)
{
    flipped = flip;
    Ref<AtlasFrame> entry = sheet->GetFrame(spriteName);
    CachedRenderer()->set_sharedMaterial(sheet->material);
    if (entry.Get() == nullptr)
        return;
    Ref<RederEngine::Texture2D> texture = sheet->get_Texture();
    if (!RederEngine::Object::OperatorBool(texture))
        return;
    Ref<StripLayout> layout = ComputeLayout(sheet, entry, texture->get_height(), length, flip);
    // The strip mesh ends its band at 1 - inset; the layout says where the band starts.
    const float inset = 1.0f - layout->vStart - layout->height / layout->texScale;
    StripMesh::BuildStripMeshOverBones(renderer, true, layout->width, layout->height, layout->texScale, layout->uStart, inset, color);
    FitUToTextureWidth(renderer->get_sharedMesh(), layout->uStart, float(texture->get_height()) / float(texture->get_width()));
    ApplyColours();
}

void SpriteStripBuilder::FitUToTextureWidth(Ref<RederEngine::Mesh> mesh, float uStart, float heightOverWidth)
{
    // One texture scale serves both axes of the strip: it measures texture heights.
    if (heightOverWidth == 1.0f)
        return;
    Ref<System::Array<RederEngine::Vector2>> uvs = mesh->get_uv();
    for (int32_t i = 0; i < uvs->get_Length(); ++i)
        (*uvs)[i].x = uStart + ((*uvs)[i].x - uStart) * heightOverWidth;
    mesh->set_uv(uvs);
}

void SpriteStripBuilder::SetColor(float r, float g, float b, float a)
{
    color = {r, g, b, a};
    if (!RederEngine::Object::OperatorBool(renderer) || !RederEngine::Object::OperatorBool(renderer->get_sharedMesh()))
        return;
    if (renderer->get_isVisible())
        ApplyColours();
    else
        coloursPending = true;
}

void SpriteStripBuilder::OnBecameVisible()
{
    if (!coloursPending)
        return;
    coloursPending = false;
    ApplyColours();
}

Ref<System::String> SpriteStripBuilder::get_Name() { return get_gameObject()->get_name(); }

int32_t SpriteStripBuilder::get_MaterialCount()
{
    return RederEngine::Object::OperatorBool(materialSet) ? materialSet->get_Count() : 0;
}

int32_t SpriteStripBuilder::get_MaterialIndex()
{
    if (!RederEngine::Object::OperatorBool(materialSet))
        return -1;
    return materialSet->IndexOfShader(CachedRenderer()->get_sharedMaterial());
}

Ref<RederEngine::SkinnedMeshRenderer> SpriteStripBuilder::CachedRenderer()
{
    if (!RederEngine::Object::OperatorBool(renderer))
        renderer = GetComponent<RederEngine::SkinnedMeshRenderer>();
    return renderer;
}

void SpriteStripBuilder::SetMaterialIndex(int32_t index)
{
    if (index < 0 || !RederEngine::Object::OperatorBool(materialSet))
        return;
    CachedRenderer()->set_material(materialSet->Get(sheet->get_Texture(), index));
}

Ref<RederEngine::Sprite> SpriteStripBuilder::BatchedSprite(Ref<SpriteStripBuilder> prefab)
{
    Ref<AtlasEntry> found = RederEngine::Object::OperatorBool(prefab->sheet) ? prefab->sheet->GetFrameAndSprite(prefab->spriteName) : nullptr;
    Ref<RederEngine::Sprite> sprite = found ? found->sprite : nullptr;
    if (!RederEngine::Object::OperatorBool(sprite) && found && found->frame)
        sprite = prefab->sheet->CreateSprite(found->frame);
    if (!RederEngine::Object::OperatorBool(sprite))
        RederEngine::Debug::LogError(System::String::Format(Str("The strip '{0}' has no sprite '{1}' to batch; it is placed as a strip."),
                                                            prefab->get_name(), prefab->spriteName));
    return sprite;
}

Ref<System::Object> SpriteStripBuilder::Create(Ref<SpriteStripBuilder> prefab, Ref<PlacedItem> part, Ref<RederEngine::Transform> parent)
{
    Ref<MeshBatcher> batch = MeshBatcher::get_Current();
    if (Ref<RederEngine::Sprite> sprite = batch && StaticsOf<SpriteStripBuilder>().batchStrips ? BatchedSprite(prefab) : nullptr;
        RederEngine::Object::OperatorBool(sprite))
    {
        Ref<RederEngine::Material> material = RederEngine::Object::OperatorBool(prefab->materialSet)
                                                  ? prefab->materialSet->Get(sprite->get_texture(), std::max(0, part->variant))
                                                  : prefab->sheet->material;
        const RederEngine::Matrix4x4 matrix = RederEngine::Matrix4x4::TRS(part->position, part->rotation, part->get_Scale3());
        return batch->AddSprite(sprite->get_vertices(), sprite->get_triangles(), sprite->get_uv(), material, matrix, sprite->get_bounds(), part->color);
    }
    Ref<SpriteStripBuilder> copy = Cast<SpriteStripBuilder>(RederEngine::Object::Instantiate(prefab));
    if (batch)
        batch->AddDepthBreak(part->position.z);
    Ref<RederEngine::Transform> transform = copy->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition(part->position);
    transform->set_localRotation(part->rotation);
    transform->set_localScale(part->get_Scale3());
    copy->SetColor(part->color.r, part->color.g, part->color.b, part->color.a);
    if (part->variant >= 0)
        copy->SetMaterialIndex(part->variant);
    return copy;
}

float SpriteStripBuilder::GetScale()
{
    Ref<AtlasFrame> entry = sheet->GetFrame(spriteName);
    return entry.Get() == nullptr ? 1.0f : length / entry->get_Size().y;
}

void SpriteStripBuilder::ApplyColours()
{
    Ref<RederEngine::Mesh> mesh = renderer->get_sharedMesh();
    Statics& statics = StaticsOf<SpriteStripBuilder>();
    if (statics.colours.Get() == nullptr)
        statics.colours = New<System::Collections::Generic::List<RederEngine::Color32>>();
    statics.colours->Clear();
    const RederEngine::Color32 colour = ToColor32(color);
    const int32_t count = mesh->get_vertexCount();
    for (int32_t i = 0; i < count; ++i)
        statics.colours->Add(colour);
    mesh->MarkDynamic();
    mesh->set_colors32(statics.colours->ToArray());
}

REDER_CLASS_BEGIN(StripLayout, "", "StripLayout")
    REDER_FIELD(width);
    REDER_FIELD(height);
    REDER_FIELD(texScale);
    REDER_FIELD(uStart);
    REDER_FIELD(vStart);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteStripBuilder, "", "SpriteStripBuilder")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_CONSTRUCTOR(void());
    REDER_STATICS();
    REDER_STATIC_FIELD(colours);
    REDER_STATIC_FIELD(batchStrips);
    REDER_FIELD(sheet);
    REDER_FIELD(spriteName);
    REDER_FIELD(length);
    REDER_FIELD_ACCESS(renderer, kFieldPrivate);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD(flipped);
    REDER_FIELD(color);
    REDER_FIELD_ACCESS(coloursPending, kFieldPrivate);
    REDER_FIELD(materialSet);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(SetFlipped);
    REDER_METHOD(get_Color);
    REDER_METHOD_SIGNATURE(SetColor, void(float, float, float, float));
    REDER_METHOD_SIGNATURE(SetColor, void(RederEngine::Color));
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(OnBecameVisible);
    REDER_METHOD(get_Name);
    REDER_METHOD(ClearMaterial);
    REDER_METHOD(get_MaterialCount);
    REDER_METHOD(get_MaterialIndex);
    REDER_METHOD(GetMaterialName);
    REDER_METHOD(SetMaterialIndex);
    REDER_METHOD(Create);
    REDER_METHOD(GetScale);
    REDER_METHOD(ComputeLayout);
    REDER_METHOD(ToColor32);
REDER_CLASS_END()
