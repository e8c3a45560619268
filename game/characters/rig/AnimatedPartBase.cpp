#include "game/characters/rig/AnimatedPartBase.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Vector3;

Ref<RederEngine::CircleCollider2D> ColliderScaleFit::FitCircle(Ref<RederEngine::Transform> parent, float radius, Vector3 offset)
{
    Ref<RederEngine::CircleCollider2D> circle = GameUtils::CreateTrigger<RederEngine::CircleCollider2D>(parent, offset.x, offset.y, offset.z);
    circle->set_radius(radius / parent->get_localScale().y);
    return circle;
}

Ref<RederEngine::BoxCollider2D> ColliderScaleFit::FitBox(Ref<RederEngine::Transform> parent, float width, float height, Vector3 offset)
{
    Ref<RederEngine::BoxCollider2D> box = GameUtils::CreateTrigger<RederEngine::BoxCollider2D>(parent, offset.x, offset.y, offset.z);
    const Vector3 scale = parent->get_localScale();
    box->set_size({width / scale.x, height / scale.y});
    return box;
}

Ref<RederEngine::CircleCollider2D> ColliderScaleFit::AddCircle(float radius)
{
    return FitCircle(player->get_Target()->get_transform(), radius, {0.0f, 0.0f, 0.0f});
}

Ref<IPoseAnimator> AnimatedPartBase::get_AnimationTarget()
{
    return As<IPoseAnimator>(animationTarget);
}

void AnimatedPartBase::set_AnimationTarget(Ref<RederEngine::Object> value)
{
    animationTarget = As<IPoseAnimator>(value).Get() != nullptr ? value : nullptr;
}

void AnimatedPartBase::set_Part(Ref<RederEngine::Component> value)
{
    if (RederEngine::Object::OperatorBool(value) && !RederEngine::Object::OperatorEquals(value->get_gameObject(), get_gameObject()))
        ThrowNew<System::InvalidOperationException>(Str("The part must be a component of the part's own game object"));
    part = value;
}

REDER_CLASS_BEGIN(ColliderScaleFit, "", "ColliderScaleFit")
    REDER_FIELD(player);
    REDER_METHOD(FitCircle);
    REDER_METHOD(FitBox);
    REDER_METHOD(AddCircle);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatedPartBase, "", "AnimatedPartBase")
    REDER_FIELD_ACCESS(animationTarget, kFieldPrivate);
    REDER_FIELD_ACCESS(part, kFieldPrivate);
    REDER_METHOD(get_AnimationTarget);
    REDER_METHOD(set_AnimationTarget);
    REDER_METHOD(get_Part);
    REDER_METHOD(set_Part);
REDER_CLASS_END()
