#include "game/characters/pose/PoseVisual.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<PoseVisual> PoseVisual::Spawn(Ref<PoseVisual> prefab, Ref<PlacedItem> placement, Ref<RederEngine::Transform> parent)
{
    Ref<PoseVisual> copy = Cast<PoseVisual>(RederEngine::Object::Instantiate(prefab));
    Ref<RederEngine::Transform> target = copy->get_Target()->get_transform();
    target->SetParent(parent, false);
    target->set_localPosition(placement->position);
    target->set_localRotation(placement->rotation);
    target->set_localScale(placement->get_Scale3());
    const RederEngine::Color tint = placement->color;
    copy->SetColor(tint.r, tint.g, tint.b, tint.a);
    return copy;
}

void PoseRangeVisual::set_Target(Ref<RederEngine::Transform> value)
{
    if (!RederEngine::Object::OperatorBool(value) || value->get_gameObject().Get() != get_gameObject().Get())
    {
        RederEngine::Debug::LogError(Str("A pose range visual's target must be a transform of its own object."), Ref<RederEngine::Object>(this));
        return;
    }
    target = value;
}

Ref<IPoseAnimator> PoseRangeVisual::get_PoseTarget()
{
    if (!RederEngine::Object::OperatorBool(poseTarget))
        return nullptr;
    return Cast<IPoseAnimator>(poseTarget);
}

void PoseRangeVisual::set_PoseTarget(Ref<System::Object> value)
{
    poseTarget = Cast<RederEngine::Object>(value);
}

void PoseRangeVisual::Play(int32_t range)
{
    currentRange = range;
    Ref<IPoseAnimator> player = get_PoseTarget();
    if (!player)
        ThrowNew<System::NullReferenceException>();
    player->Play(range)->range->speed = kSpeed;
}

void PoseRangeVisual::Replay()
{
    if (currentRange >= 0)
        Play(currentRange);
}

void PoseRangeVisual::OnEnable()
{
    if (RederEngine::Object::OperatorBool(poseTarget))
        Replay();
}

Ref<PoseRangeVisual> PoseRangeVisual::Spawn(Ref<PoseRangeVisual> prefab, Ref<PlacedItem> placement, Ref<RederEngine::Transform> parent)
{
    Ref<PoseRangeVisual> copy = Cast<PoseRangeVisual>(RederEngine::Object::Instantiate(prefab));
    Ref<RederEngine::Transform> placed = copy->target;
    placed->SetParent(parent, false);
    placed->set_localPosition(placement->position);
    placed->set_localRotation(placement->rotation);
    placed->set_localScale({placement->scale.x, placement->scale.y, 0.0f});
    const RederEngine::Color tint = placement->color;
    copy->SetColor(tint.r, tint.g, tint.b, tint.a);
    if (placement->variant >= 0)
        copy->Play(placement->variant);
    return copy;
}

REDER_CLASS_BEGIN(PoseVisual, "", "PoseVisual")
    REDER_FIELD(statePlayer);
    REDER_METHOD(get_Color);
    REDER_METHOD(SetColor);
    REDER_METHOD(get_Target);
    REDER_METHOD(Spawn);
    REDER_METHOD(GetName);
    REDER_METHOD(get_IsAnimated);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseRangeVisual, "", "PoseRangeVisual")
    REDER_FIELD(target);
    REDER_FIELD(poseTarget);
    REDER_FIELD(currentRange);
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
    REDER_METHOD(get_PoseTarget);
    REDER_METHOD(set_PoseTarget);
    REDER_METHOD(get_Color);
    REDER_METHOD(SetColor);
    REDER_METHOD(Play);
    REDER_METHOD(Replay);
    REDER_METHOD(get_RangeCount);
    REDER_METHOD(GetRangeName);
    REDER_METHOD(Spawn);
    REDER_METHOD(get_Name);
    REDER_METHOD(get_IsAnimated);
    REDER_METHOD(get_IsStatic);
    REDER_METHOD(OnPlaced);
    REDER_METHOD(OnShown);
    REDER_METHOD(OnHidden);
    REDER_METHOD(OnEnable);
REDER_CLASS_END()
