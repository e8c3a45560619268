#include "game/world/elements/PressButton.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/elements/PressurePlateElement.h"
#include "game/characters/rig/SheetSprite.h"

using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

void PressButton::Start()
{
    BuildSensor();
    started = true;
    for (int32_t i = 0; animated && i < animated->get_Length(); ++i)
        Cast<IPoseAnimator>((*animated)[i])->Play(0)->range->speed = 0.5f;
}

void PressButton::BuildSensor()
{
    Ref<Transform> shown = visual->get_transform();
    Ref<RederEngine::GameObject> box = New<RederEngine::GameObject>(Str("PressButtonSensor"));
    Ref<Transform> boxTransform = box->get_transform();
    boxTransform->SetParent(shown->get_parent(), false);
    boxTransform->set_localPosition(shown->get_localPosition());
    boxTransform->set_localScale(shown->get_localScale());
    boxTransform->set_localRotation(shown->get_localRotation());
    const RederEngine::Rect r = visual->get_Rect();
    Ref<RederEngine::BoxCollider2D> trigger = box->AddComponent<RederEngine::BoxCollider2D>();
    trigger->set_size({r.m_Width * 0.7f, r.m_Height});
    trigger->set_offset(r.get_center());
    trigger->set_isTrigger(true);
    // The solid block is lower than the trigger, so the trigger reaches above it.
    Ref<RederEngine::BoxCollider2D> block = visual->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    block->set_offset(r.get_center());
    visual->get_gameObject()->set_layer(kBlockLayer);
    block->set_size({r.m_Width * 0.7f, r.m_Height * 0.8f});
    restScale = shown->get_localScale();
    Ref<PlateSensor> sensor = box->AddComponent<PlateSensor>();
    sensor->ignoreKinematic = true;
    sensor->ignoredLayers = kIgnoredLayers;
    box->set_layer(kBlockLayer);
    sensor->changed = System::ActionOf<PlateSensor>::Bind(Ref<PressButton>(this), &PressButton::OnChanged);
}

void PressButton::ApplySquash(float progress)
{
    visual->get_transform()->set_localScale(Vector3::LerpClamped(squashFrom, squashTo, progress));
}

void PressButton::OnChanged(Ref<PlateSensor> sensor)
{
    if (tweens.Get() == nullptr)
        tweens = System::Array<GameAction>::New(1);
    for (int32_t i = 0; i < tweens->get_Length(); ++i)
        if ((*tweens)[i])
            (*tweens)[i]->Stop();
    const bool pressed = sensor->get_IsPressed();
    squashFrom = visual->get_transform()->get_localScale();
    squashTo = pressed ? Vector3{restScale.x, restScale.y * kSquash, restScale.z} : restScale;
    (*tweens)[0] = ActionManager::CreateTimedAction(ProgressCallback::Bind(Ref<PressButton>(this), &PressButton::ApplySquash), kSquashSeconds);
    if (pressed)
    {
        PlayAll(1, 2);
        if (releasedObject)
            releasedObject->get_gameObject()->SetActive(false);
    }
    else
    {
        PlayAll(3, 0);
        if (releasedObject)
            releasedObject->get_gameObject()->SetActive(true);
    }
}

void PressButton::PlayAll(int32_t first, int32_t then)
{
    for (int32_t i = 0; animated && i < animated->get_Length(); ++i)
    {
        Ref<IPoseAnimator> target = Cast<IPoseAnimator>((*animated)[i]);
        target->PlayBlended(first, 0.15f);
        if (Ref<PosePlayEntry> entry = target->get_CurrentEntry(); entry)
            entry->range->speed = 1.0f;
        target->Enqueue(then)->range->speed = 0.5f;
    }
}

REDER_CLASS_BEGIN(PressButton, "", "PressButton")
    REDER_FIELD(animated);
    REDER_FIELD(releasedObject);
    REDER_FIELD(visual);
    REDER_FIELD(started);
    REDER_FIELD(tweens);
    REDER_FIELD(restScale);
    REDER_FIELD(squashFrom);
    REDER_FIELD(squashTo);
    REDER_METHOD(Start);
    REDER_METHOD(IsFresh);
    REDER_METHOD(BuildSensor);
    REDER_METHOD(OnChanged);
    REDER_METHOD(ApplySquash);
REDER_CLASS_END()
