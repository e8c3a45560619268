#include "game/world/level/CheckpointElement.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/session/levels/LevelRunState.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/TouchRelay.h"
#include "game/framework/utils/CollectionUtil.h"
#include "game/session/context/AssetRegistry.h"

void CheckpointElement::StartInLevel(Ref<LevelRuntime> levelRuntime)
{
    runtime = levelRuntime;
    Ref<TouchRelay> relay;
    Ref<RederEngine::Transform> anchor = runtime->get_WorldAnchor();
    const int32_t outlinePoints = CollectionUtil::LengthOrZero(outline);
    if (outlinePoints < kOutlineAreaPoints)
    {
        // Without the content's prefab the checkpoint cannot be touched: say so rather than fail silently.
        Ref<RederEngine::GameObject> made = AssetRegistry::Get(AssetRegistry::kCheckpointSlot) ? AssetRegistry::SpawnAs<RederEngine::GameObject>(AssetRegistry::kCheckpointSlot) : nullptr;
        if (!RederEngine::Object::OperatorBool(made))
            RederEngine::Debug::LogError(System::String::Concat(Str("CheckpointElement: no checkpoint prefab on "), get_gameObject()->get_name()));
        else
        {
            made->get_transform()->SetParent(anchor, true);
            made->get_transform()->set_localPosition({point.x, point.y, depth});
            made->set_layer(kVisualLayer);
            visual = made->get_transform();
            animator = made->GetComponentInChildren<AnimStatePlayer>(true);
            relay = made->GetComponentInChildren<TouchRelay>(true);
            if (!RederEngine::Object::OperatorBool(relay))
                relay = made->AddComponent<TouchRelay>();
            if (activated)
                Activate(false);
        }
    }
    else
    {
        Ref<RederEngine::GameObject> area = New<RederEngine::GameObject>(Str("CheckpointArea"));
        area->set_layer(kVisualLayer);
        area->get_transform()->SetParent(anchor, false);
        area->get_transform()->set_localPosition({point.x, point.y, 0.0f});
        Ref<RederEngine::PolygonCollider2D> collider = area->AddComponent<RederEngine::PolygonCollider2D>();
        collider->set_points(outline);
        collider->set_isTrigger(true);
        visual = collider;
        relay = area->AddComponent<TouchRelay>();
    }
    if (RederEngine::Object::OperatorBool(relay))
    {
        Ref<CheckpointElement> self = this;
        relay->touched = System::Action::FromLambda([self] { self->OnTouched(); });
    }
    activated = false;
}

Ref<LevelRunState> CheckpointElement::get_Record()
{
    if (key == kNoKey)
        return nullptr;
    if (!record)
    {
        record = New<LevelRunState>();
        record->flagged = token;
    }
    return record;
}

void CheckpointElement::OnTouched()
{
    runtime->ReachCheckpoint(this);
}

void CheckpointElement::Activate(bool withEffect)
{
    if (RederEngine::Object::OperatorBool(visual) && RederEngine::Object::OperatorBool(animator))
    {
        animator->Play(kActivatedState);
        if (withEffect)
            animator->PlayStateVariant(activated ? kRepeatedActivationState : kFirstActivationState);
    }
    activated = true;
}

Ref<System::Object> CheckpointElement::OnInput(int32_t, Ref<System::Object>)
{
    runtime->ReachCheckpoint(this);
    return nullptr;
}

RederEngine::Vector3 CheckpointElement::get_Position()
{
    return ReferenceOrOwnTransform(this, target)->TransformPoint({point.x, point.y, depth});
}

void CheckpointElement::set_Position(RederEngine::Vector3 value)
{
    const RederEngine::Vector3 local = ReferenceOrOwnTransform(this, target)->InverseTransformPoint(value);
    point = {local.x, local.y};
    depth = local.z;
}

Ref<System::Object> CheckpointElement::GetState()
{
    return Box(activated);
}

void CheckpointElement::SetState(Ref<System::Object> state)
{
    Ref<Boxed<bool>> flag = As<Boxed<bool>>(state);
    if (!activated && flag && Unbox<bool>(state))
        Activate(false);
}

REDER_CLASS_BEGIN(CheckpointElement, "", "CheckpointElement")
    REDER_IMPLEMENTS(IStatefulObject);
    REDER_FIELD(target);
    REDER_FIELD(point);
    REDER_FIELD(depth);
    REDER_FIELD(order);
    REDER_FIELD(outline);
    REDER_FIELD(visual);
    REDER_FIELD(activated);
    REDER_FIELD(animator);
    REDER_FIELD(runtime);
    REDER_FIELD(key);
    REDER_FIELD(token);
    REDER_FIELD(showToken);
    REDER_FIELD(record);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnTouched);
    REDER_METHOD(Activate);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Point);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
    REDER_METHOD(get_Record);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(CompareOrder);
REDER_CLASS_END()
