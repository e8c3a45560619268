#include "game/world/elements/AnimatedHitArea.h"

#include "api/core/Application.h"
#include "api/core/Gizmos.h"
#include "api/core/math/Matrix4x4.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/timing/WaitAction.h"

Ref<RederEngine::Transform> AnimatedHitArea::get_Target()
{
    return player->get_Target()->get_transform();
}

Ref<IPoseAnimator> AnimatedHitArea::get_PoseTarget()
{
    return As<IPoseAnimator>(player->get_Target());
}

void AnimatedHitArea::Apply()
{
    if (effect.Get() != nullptr)
        effect->Prepare();
    if (!RederEngine::Object::OperatorBool(GetComponentInParent<RederEngine::Rigidbody2D>()))
        get_gameObject()->AddComponent<RederEngine::Rigidbody2D>()->SetKinematic(true);
    Ref<HitAreaPose> area = (*areas)[current];
    collider = get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    GameUtils::SetColliderOffset(collider, area->rect.m_XMin + area->rect.m_Width * 0.5f, area->rect.m_YMin + area->rect.m_Height * 0.5f);
    collider->set_size({area->rect.m_Width, area->rect.m_Height});
    if (area->state >= 0)
    {
        player->Play(area->state);
        return;
    }
    player->Play(-1);
    if (Ref<IPoseAnimator> pose = get_PoseTarget(); pose.Get() != nullptr)
        pose->Play(area->pose);
}

void AnimatedHitArea::Trigger()
{
    collider->set_enabled(false);
    const int32_t animation = (*areas)[current]->triggerAnimation;
    player->PlayAnimation(animation);
    const float length = player->GetStateLength(animation);
    if (effect.Get() != nullptr)
    {
        const RederEngine::Vector3 at = get_Target()->get_position();
        effect->Spawn(nullptr, at.x, at.y, at.z);
    }
    if (triggered.Get() != nullptr)
        triggered->Invoke();
    Ref<AnimatedHitArea> self = this;
    WaitAction::CallAfter(System::Action::FromLambda([self, length] {
                              if (RederEngine::Object::OperatorBool(self)) // destroyed meanwhile: left alone
                                  self->StartFade(length);
                          }),
                          kFadeDelay * length);
}

void AnimatedHitArea::StartFade(float length)
{
    Ref<AnimatedHitArea> self = this;
    Ref<CallbackAction> fade = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([self](float fraction) { self->Fade(fraction); }),
                                                                kFadeLength * length);
    fade->add_Completed(ActionEventHandler::FromLambda(
        [self](Ref<System::Object>, Ref<ActionEventArgs>) { GameUtils::DestroyFrom(self, self->get_gameObject()); }));
}

void AnimatedHitArea::Fade(float fraction)
{
    Ref<IPoseAnimator> pose = get_PoseTarget();
    if (pose.Get() == nullptr)
        return;
    const RederEngine::Color colour = pose->get_Color();
    pose->SetColor(colour.r, colour.g, colour.b, (1.0f - fraction) * 0.5f);
}

void AnimatedHitArea::OnDrawGizmos()
{
    if (!RederEngine::Object::OperatorBool(player) || areas.Get() == nullptr || current < 0 || current >= areas->get_Length())
        return;
    Ref<HitAreaPose> area = (*areas)[current];
    RederEngine::Gizmos::set_matrix(get_Target()->get_localToWorldMatrix());
    RederEngine::Gizmos::set_color({0.0f, 1.0f, 0.0f, 1.0f});
    const RederEngine::Vector3 centre{area->rect.m_XMin + area->rect.m_Width * 0.5f, area->rect.m_YMin + area->rect.m_Height * 0.5f, 0.0f};
    RederEngine::Gizmos::DrawWireCube(centre, {area->rect.m_Width, area->rect.m_Height, 0.0f});
    if (!RederEngine::Application::get_isPlaying())
        if (Ref<IPoseAnimator> pose = get_PoseTarget(); pose.Get() != nullptr)
            pose->Play(area->pose);
    RederEngine::Gizmos::set_matrix(RederEngine::Matrix4x4::get_identity());
}

REDER_CLASS_BEGIN(HitAreaPose, "", "HitAreaPose")
    REDER_FIELD(rect);
    REDER_FIELD(pose);
    REDER_FIELD(state);
    REDER_FIELD(triggerAnimation);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatedHitArea, "", "AnimatedHitArea")
    REDER_FIELD(player);
    REDER_FIELD(areas);
    REDER_FIELD(current);
    REDER_FIELD(collider);
    REDER_FIELD(effect);
    REDER_FIELD(triggered);
    REDER_METHOD(get_Target);
    REDER_METHOD(get_PoseTarget);
    REDER_METHOD(Start);
    REDER_METHOD(Apply);
    REDER_METHOD(Trigger);
    REDER_METHOD(Fade);
    REDER_METHOD(OnDrawGizmos);
REDER_CLASS_END()
