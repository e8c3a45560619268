#include "game/world/elements/SpriteTriggerElement.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/rig/SheetSprite.h"
#include "game/characters/body/DamageSource.h"
#include "game/session/context/GameContext.h"
#include "game/characters/rig/FrameAtlas.h"

using RederEngine::Object;
using RederEngine::Vector3;

Ref<RederEngine::Transform> SpriteTriggerElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    if (Object::OperatorBool(parentOverride))
        return parentOverride;
    if (space)
        if (Ref<RederEngine::Transform> root = space->get_SpaceRoot(); Object::OperatorBool(root))
            return root;
    return get_transform()->get_parent();
}

Vector3 SpriteTriggerElement::GetSpacePosition(Ref<LevelSpace> space)
{
    return GetReferenceTransform(space)->TransformPoint(localPosition);
}

void SpriteTriggerElement::SetSpacePosition(Ref<LevelSpace> space, Vector3 value)
{
    localPosition = GetReferenceTransform(space)->InverseTransformPoint(value);
}

void SpriteTriggerElement::StartInSpace(Ref<LevelSpace> space)
{
    CreateSprite(space);
}

Ref<SheetSprite> SpriteTriggerElement::CreateSprite(Ref<LevelSpace> space)
{
    Ref<SheetSprite> sprite = SheetSprite::Create(AssetRegistry::GetAs<FrameAtlas>(kSheetSlot), As<AtlasFrame>(GameContext::get_Instance()->entryA), Str(kSpriteName));
    sprite->pivot = get_SpritePivot();
    // The box covers the sprite's lower half: the part a walker's feet reach.
    Ref<RederEngine::BoxCollider2D> box = sprite->AddBoxCollider2D();
    const RederEngine::Vector2 size = box->get_size();
    const RederEngine::Vector2 offset = box->get_offset();
    box->set_size({size.x, size.y * 0.5f});
    box->set_offset({offset.x, offset.y * 0.5f});
    Ref<RederEngine::Transform> placed = sprite->get_transform();
    placed->SetParent(space->get_SpaceRoot(), false);
    if (Object::OperatorBool(parentOverride))
        placed->SetParent(parentOverride, false);
    localPosition.z = kDepth;
    placed->set_localPosition(localPosition);
    placed->set_localScale({1.0f, 1.0f, 0.0f});
    placed->set_localRotation(rotation);
    box->set_isTrigger(true);
    sprite->get_gameObject()->set_layer(kTriggerLayer);
    // Layer 15 is where hurt states take damage sources: the trigger hurts as kind 3.
    sprite->get_gameObject()->AddComponent<DamageSource>()->set_Kind(get_Kind());
    return sprite;
}

Ref<System::String> SpriteTriggerElement::get_ClassText()
{
    return Str("sprite trigger");
}

REDER_CLASS_BEGIN(SpriteTriggerElement, "", "SpriteTriggerElement")
    REDER_FIELD(localPosition);
    REDER_FIELD(rotation);
    REDER_FIELD(parentOverride);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Kind);
    REDER_METHOD(get_SpritePivot);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(GetSpacePosition);
    REDER_METHOD(SetSpacePosition);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(CreateSprite);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
