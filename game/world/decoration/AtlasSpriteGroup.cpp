#include "game/world/decoration/AtlasSpriteGroup.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/characters/pose/PlacedItem.h"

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

Color AtlasSpriteGroup::GetColor()
{
    if (parts->get_Length() == 0)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    return (*parts)[0]->renderer->get_color();
}

void AtlasSpriteGroup::SetColor(Color value)
{
    for (Ref<AtlasSpritePart> part : *parts)
        part->renderer->set_color(value);
}

void AtlasSpriteGroup::set_Alpha(float value)
{
    const Color c = GetColor();
    SetColor({c.r, c.g, c.b, value});
}

void AtlasSpriteGroup::set_Root(Ref<RederEngine::Component> value)
{
    if (value->get_gameObject().Get() != get_gameObject().Get())
        ThrowNew<System::InvalidOperationException>(Str(kForeignRootText));
    root = value;
}

void AtlasSpriteGroup::ApplyAll(bool buildSprites)
{
    for (int32_t i = 0; i < parts->get_Length(); ++i)
        ApplyPart(i, buildSprites);
}

void AtlasSpriteGroup::ApplyPart(int32_t index, bool buildSprites)
{
    Ref<AtlasSpritePart> part = (*parts)[index];
    if (!part->key)
        return;
    Ref<AtlasEntry> found = atlas->GetFrameAndSprite(part->key);
    Ref<RederEngine::Sprite> sprite = buildSprites ? nullptr : found->sprite;
    if (!RederEngine::Object::OperatorBool(sprite))
        sprite = atlas->CreateSprite(found->frame);
    part->renderer->set_sprite(sprite);
    if (!RederEngine::Object::OperatorBool(part->renderer->get_sharedMaterial()))
        part->renderer->set_sharedMaterial(atlas->material);
}

bool AtlasSpriteGroup::HasMissingSprite()
{
    if (parts->get_Length() == 0 || !RederEngine::Object::OperatorBool((*parts)[0]->renderer))
        return false;
    return !RederEngine::Object::OperatorBool((*parts)[0]->renderer->get_sprite());
}

Ref<IPlaceable> AtlasSpriteGroup::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    Ref<AtlasSpriteGroup> copy = Cast<AtlasSpriteGroup>(RederEngine::Object::Instantiate(this));
    PlaceTransform(copy->get_Transform(), item, parent, item->get_Scale3());
    copy->SetColor(item->color);
    return copy;
}

Color AtlasSpriteColumn::GetColor()
{
    if (elements->get_Length() == 0)
        return {0.5f, 0.5f, 0.5f, 0.5f};
    return (*elements)[0]->get_Color();
}

void AtlasSpriteColumn::SetColor(Color value)
{
    for (Ref<SheetSprite> element : *elements)
        element->set_Color(value);
}

void AtlasSpriteColumn::SetCount(int32_t count)
{
    const int32_t old = elements->get_Length();
    if (count == old)
        return;
    for (int32_t i = count; i < old; ++i)
        GameUtils::Destroy((*elements)[i]->get_gameObject());
    Ref<System::Array<SheetSprite>> resized = System::Array<SheetSprite>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i < old)
        {
            (*resized)[i] = (*elements)[i];
            continue;
        }
        Ref<SheetSprite> element = SheetSprite::Create(atlas, New<AtlasFrame>(), Str(kElementName));
        element->get_transform()->SetParent(get_transform(), true);
        (*resized)[i] = element;
    }
    elements = resized;
    Layout();
}

void AtlasSpriteColumn::Layout()
{
    if (elements->get_Length() == 0 || !RederEngine::Object::OperatorBool(atlas))
        return;
    Ref<AtlasFrame> frame = AtlasFrame::Copy(atlas->GetFrame(key));
    const float height = frame->bottomRight.y - frame->topLeft.y;
    const float step = height * 0.01f / static_cast<float>(elements->get_Length());
    for (int32_t i = 0; i < elements->get_Length(); ++i)
    {
        Ref<SheetSprite> element = (*elements)[i];
        element->pivot = {0.0f, -0.5f};
        element->get_transform()->set_localPosition({0.0f, step * static_cast<float>(i), 0.0f});
        frame->bottomRight.y = frame->topLeft.y - static_cast<float>(i + 1) * height;
        element->CopyFrame(AtlasFrame::Copy(frame));
    }
}

void AtlasSpriteColumn::Clear()
{
    CacheTransform();
    GameUtils::DestroyChildren(ownTransform);
}

Ref<IPlaceable> AtlasSpriteColumn::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    Ref<AtlasSpriteColumn> copy = Cast<AtlasSpriteColumn>(RederEngine::Object::Instantiate(this));
    PlaceTransform(copy->get_transform(), item, parent, {item->scale.x, item->scale.y, 0.0f});
    copy->SetColor(item->color);
    return copy;
}

void AtlasMeshData::ctor()
{
    vertices = System::Array<Vector3>::New(0);
    triangles = System::Array<int32_t>::New(0);
}

REDER_CLASS_BEGIN(AtlasSpritePart, "", "AtlasSpritePart")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(key);
    REDER_FIELD(renderer);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(AtlasSpriteGroup, "", "AtlasSpriteGroup")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(atlas);
    REDER_FIELD(parts);
    REDER_FIELD(root);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(get_Alpha);
    REDER_METHOD(set_Alpha);
    REDER_METHOD(set_Root);
    REDER_METHOD(ApplyAll);
    REDER_METHOD(ApplyPart);
    REDER_METHOD(HasMissingSprite);
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AtlasSpriteColumn, "", "AtlasSpriteColumn")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(ownTransform);
    REDER_FIELD(key);
    REDER_FIELD(atlas);
    REDER_FIELD(elements);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(get_ElementCount);
    REDER_METHOD(SetCount);
    REDER_METHOD(Layout);
    REDER_METHOD(Clear);
    REDER_METHOD(CacheTransform);
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AtlasMeshData, "", "AtlasMeshData")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(vertices);
    REDER_FIELD(triangles);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
