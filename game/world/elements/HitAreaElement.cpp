#include "game/world/elements/HitAreaElement.h"

#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/utils/GameUtils.h"

void HitAreaElement::ctor()
{
    AttachedElement::ctor();
    scale = 1.5f;
    colour = {0.5f, 0.5f, 0.5f, 0.5f};
}

void HitAreaElement::StartInSpace(Ref<LevelSpace> space)
{
    Ref<RederEngine::Transform> parent = RederEngine::Object::OperatorBool(target) ? target->get_transform() : space->get_SpaceRoot();
    spawned = Spawn(parent);
    if (spawned.Get() == nullptr)
        return;
    Ref<HitAreaElement> self = this;
    spawned->triggered = System::Action::FromLambda([self]() { self->FireOutput(0, nullptr); });
}

Ref<AnimatedHitArea> HitAreaElement::Spawn(Ref<RederEngine::Transform> parent)
{
    if (!RederEngine::Object::OperatorBool(prefab))
        return nullptr;
    Ref<AnimatedHitArea> copy = GameUtils::InstantiateTyped(prefab);
    Ref<RederEngine::Transform> placed = copy->get_Target();
    placed->set_localScale({scale, scale, scale});
    placed->SetParent(parent, true);
    placed->set_localPosition({pointX, pointY, depth});
    placed->set_localRotation(localRotation);
    copy->current = area;
    Tint(copy);
    return copy;
}

Ref<RederEngine::Transform> HitAreaElement::SpawnTarget(Ref<RederEngine::Transform> parent)
{
    Ref<AnimatedHitArea> copy = Spawn(parent);
    return copy.Get() != nullptr ? copy->get_Target() : nullptr;
}

void HitAreaElement::PlaceOn(Ref<RederEngine::Transform> transform)
{
    transform->set_position(GetWorldPoint(nullptr));
    transform->set_localScale({scale, scale, scale});
    transform->set_rotation(GetWorldRotation(nullptr));
    if (Ref<AnimatedHitArea> placed = transform->GetComponent<AnimatedHitArea>(); RederEngine::Object::OperatorBool(placed))
    {
        placed->current = area;
        Tint(placed);
    }
}

void HitAreaElement::Tint(const Ref<AnimatedHitArea>& copy)
{
    if (Ref<IPoseAnimator> pose = copy->get_PoseTarget(); pose.Get() != nullptr)
        pose->SetColor(colour.r, colour.g, colour.b, colour.a);
}

Ref<System::Object> HitAreaElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
        case 0:
        case 1:
            if (RederEngine::Object::OperatorBool(spawned))
                spawned->get_gameObject()->SetActive(inputId == 0);
            break;
        case 2:
            colour = Unbox<RederEngine::Color>(value);
            if (RederEngine::Object::OperatorBool(spawned))
                Tint(spawned);
            break;
        default: break;
    }
    return nullptr;
}

REDER_CLASS_BEGIN(HitAreaElement, "", "HitAreaElement")
    REDER_FIELD(prefab);
    REDER_FIELD_ACCESS(spawned, kFieldPrivate);
    REDER_FIELD(area);
    REDER_FIELD(scale);
    REDER_FIELD(depth);
    REDER_FIELD(colour);
    REDER_FIELD(extra);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(Spawn);
    REDER_METHOD(SpawnTarget);
    REDER_METHOD(PlaceOn);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
REDER_CLASS_END()
