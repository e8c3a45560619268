#include "game/presentation/hud/HudOverlay.h"

#include <algorithm>
#include <cmath>
#include "api/animation/Animation.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/timing/TimedAction.h"
#include "game/framework/timing/TimerService.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/pieces/SpecialPickup.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Image.h"

using RederEngine::Vector3;

namespace
{
constexpr float kDefaultFlightTime = 0.8f;
constexpr float kDefaultFadeOutTime = 0.8f;
constexpr float kDefaultShowTime = 5.0f;
constexpr float kDefaultCompleteDelay = 0.35f;
constexpr int32_t kQuadraticOut = 4;

void Restart(const Ref<RederEngine::Behaviour>& behaviour)
{
    if (!behaviour)
        return;
    behaviour->set_enabled(false);
    behaviour->set_enabled(true);
}

float CameraZ()
{
    // Asking the service would make one; an overlay only reads the running camera.
    Ref<CameraService> service = StaticsOf<CameraService>().instance;
    return service ? service->get_LocalPosition().z : HudOverlay::kDefaultCameraZ;
}
} // namespace

void HudOverlay::ctor()
{
    flightTime = kDefaultFlightTime;
    fadeOutTime = kDefaultFadeOutTime;
    showTime = kDefaultShowTime;
    completeDelay = kDefaultCompleteDelay;
}

void HudOverlay::Start()
{
    TakeIconScale();
}

void HudOverlay::Attach(Ref<UIManager> owner)
{
    manager = owner;
    // Taken here too: the manager hides the overlay before its start runs, and the first collect
    // shows it and sets the slots in the same frame.
    TakeIconScale();
    get_gameObject()->SetActive(false);
}

void HudOverlay::TakeIconScale()
{
    if (slotIcons && slotIcons->get_Length() > 0 && RederEngine::Object::OperatorBool((*slotIcons)[0]))
        iconScale = (*slotIcons)[0]->get_transform()->get_localScale();
}

void HudOverlay::SetSlot(int32_t index, bool lit)
{
    Ref<RederEngine::UI::Image> icon = (*slotIcons)[index];
    icon->set_enabled(lit);
    GameUtils::SetAlpha(icon, 1.0f);
    icon->get_transform()->set_localScale(iconScale);
}

void HudOverlay::Reset()
{
    if (!get_gameObject()->get_activeSelf())
    {
        if (completeEffect)
            completeEffect->set_enabled(false);
        for (int32_t i = 0; slotEffects && i < slotEffects->get_Length(); ++i)
            if ((*slotEffects)[i])
                (*slotEffects)[i]->set_enabled(false);
        get_gameObject()->SetActive(true);
        canvasGroup->set_alpha(0.0f);
    }
    if (entry)
        entry->Stop();
    // A flight cut short by a new collect still takes its pickup away.
    Land(landing);
}

void HudOverlay::Land(const Ref<RederEngine::GameObject>& pickup)
{
    if (RederEngine::Object::OperatorBool(pickup))
        GameUtils::Destroy(pickup);
    if (landing.Get() == pickup.Get())
        landing = nullptr;
}

void HudOverlay::ShowCollected(Ref<LevelRuntime> runtime, Ref<SpecialPickup> pickup)
{
    Reset();
    Ref<LevelRunState> run = runtime ? runtime->get_RunState() : nullptr;
    // The run keeps the numbers of the slots it collected, not a flag per slot.
    Ref<System::Collections::Generic::List<int32_t>> collected = run ? run->collectedSlots : nullptr;
    for (int32_t i = 0; i < slotIcons->get_Length(); ++i)
        SetSlot(i, collected && collected->Contains(i));
    Ref<RederEngine::Rigidbody2D> body = pickup->collectible->GetComponent<RederEngine::Rigidbody2D>();
    if (body)
        body->set_simulated(false);
    Ref<RederEngine::GameObject> pickupObject = pickup->get_gameObject();
    landing = pickupObject;
    const Vector3 from = pickup->get_transform()->get_position();
    Ref<HudOverlay> self = this;
    Fly(pickup->slot, pickup->get_transform(), System::Action::FromLambda([self, pickupObject] { self->Land(pickupObject); }), false, from.x, from.y, from.z);
}

void HudOverlay::Collect(Ref<LevelRuntime>, float x, float y, float z, Ref<RederEngine::GameObject> taken)
{
    Reset();
    SetSlot(0, true);
    if (!RederEngine::Object::OperatorBool(flyer))
    {
        Ref<RederEngine::UI::Image> icon = (*slotIcons)[0];
        Ref<RederEngine::UI::Image> copy = Cast<RederEngine::UI::Image>(RederEngine::Object::Instantiate(icon, icon->get_transform()->get_parent(), true));
        copy->set_enabled(true);
        GameUtils::SetAlpha(copy, 1.0f);
        flyer = copy->get_transform();
    }
    flyer->set_localScale(iconScale);
    flyer->set_position({x, y, z});
    flyer->get_gameObject()->SetActive(true);
    Ref<RederEngine::GameObject> flyerObject = flyer->get_gameObject();
    landing = taken;
    Ref<HudOverlay> self = this;
    Fly(0, flyer, System::Action::FromLambda([self, flyerObject, taken] {
            flyerObject->SetActive(false);
            self->Land(taken);
        }), true, x, y, z);
}

void HudOverlay::Fly(int32_t index, Ref<RederEngine::Transform> moving, Ref<System::Action> done, bool fromWorld, float x, float y, float z)
{
    Ref<RederEngine::UI::Image> icon = (*slotIcons)[index];
    const float startAlpha = canvasGroup->get_alpha();
    const Vector3 slot = icon->get_transform()->get_position();
    const Vector3 delta{slot.x - x, slot.y - y, slot.z - z};
    const float cameraZ = CameraZ();
    const float h = moving->get_localScale().x;
    const float startScale = fromWorld ? h * cameraZ / (cameraZ - slot.z) : h;
    const float endScale = fromWorld ? h : h * (cameraZ - slot.z) / cameraZ;
    icon->set_enabled(false);

    Ref<RederEngine::CanvasGroup> group = canvasGroup;
    Ref<HudOverlay> self = this;
    entry = manager->get_Timers()->Add(flightTime, System::ActionOf<float>::FromLambda([=](float t) {
        group->set_alpha(std::min(1.0f, startAlpha + (1.0f - startAlpha) * 4.0f * t));
        const Vector3 now = icon->get_transform()->get_position();
        const float d = TimedAction::Ease(kQuadraticOut, t);
        moving->set_position({now.x - delta.x * (1.0f - d), now.y - delta.y * (1.0f - d), now.z - delta.z * (1.0f - d)});
        const float s = startScale + d * (endScale - startScale);
        moving->set_localScale({s, s, s});
    }), System::Action::FromLambda([self, index, done] { self->Arrive(index, done); }));
}

void HudOverlay::Arrive(int32_t index, const Ref<System::Action>& done)
{
    if (slotEffects && index < slotEffects->get_Length())
        Restart((*slotEffects)[index]);
    Ref<RederEngine::UI::Image> icon = (*slotIcons)[index];
    icon->set_enabled(true);
    GameUtils::SetAlpha(icon, 1.0f);
    done->Invoke();
    Ref<HudOverlay> self = this;
    Ref<TimerService> timers = manager->get_Timers();
    if (completeEffect)
        timers->Add(completeDelay, nullptr, System::Action::FromLambda([self] {
            if (self->AllSlotsLit())
                Restart(self->completeEffect);
        }));
    entry = timers->Add(showTime, nullptr, System::Action::FromLambda([self, timers] {
        Ref<RederEngine::CanvasGroup> group = self->canvasGroup;
        self->entry = timers->Add(self->fadeOutTime, System::ActionOf<float>::FromLambda([group](float t) { group->set_alpha(1.0f - t); }),
                                  System::Action::FromLambda([self] { self->get_gameObject()->SetActive(false); }));
    }));
}

bool HudOverlay::AllSlotsLit()
{
    for (int32_t i = 0; i < slotIcons->get_Length(); ++i)
        if (!(*slotIcons)[i]->get_enabled())
            return false;
    return true;
}

void HintPointerView::Init()
{
    baseScale = canvasGroup->get_transform()->get_localScale();
    SetActive(false);
}

void HintPointerView::SetActive(bool active)
{
    canvasGroup->get_gameObject()->SetActive(active);
}

bool HintPointerView::get_IsActive()
{
    return canvasGroup->get_gameObject()->get_activeSelf();
}

float HintPointerView::get_Alpha()
{
    return canvasGroup->get_alpha();
}

void HintPointerView::set_Alpha(float alpha)
{
    canvasGroup->set_alpha(alpha);
}

// How long the animator's current state plays: its length over its speed. Without an animator
// the wait is over at once; a stopped state (speed 0) waits its length rather than for ever.
float HintPointerView::StateSeconds()
{
    if (!animator)
        return 0.0f;
    const RederEngine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    const float speed = std::fabs(state.get_speed());
    return speed > 0.0f ? state.get_length() / speed : state.get_length();
}

void HintPointerView::Show(Ref<TimerService> timers, Ref<System::Action> callback)
{
    SetActive(true);
    set_Alpha(0.0f);
    if (animator)
        animator->Play(RederEngine::Animator::StringToHash(Str(kShowState)), -1, 0.0f);
    timers->Add(StateSeconds(), nullptr, callback);
}

void HintPointerView::Hide(Ref<TimerService> timers, Ref<System::Action> callback)
{
    if (animator)
        animator->CrossFade(RederEngine::Animator::StringToHash(Str(kHideState)), kHideFade, -1, 0.0f, 0.0f);
    Ref<HintPointerView> self = this;
    timers->Add(StateSeconds(), nullptr, System::Action::FromLambda([self, callback] {
        self->SetActive(false);
        if (callback)
            callback->Invoke();
    }));
}

void HintPointer::Attach(Ref<UIManager> owner)
{
    manager = owner;
    if (view)
        view->Init();
    shown = false;
}

void HintPointer::ShowFor(int32_t screen)
{
    Ref<RederEngine::GameObject> owner = get_gameObject();
    if (screen != kItemSelectScreen)
    {
        if (owner->get_activeSelf())
            owner->SetActive(false);
        return;
    }
    if (!owner->get_activeSelf())
        owner->SetActive(true);
    if (current)
        current->SetActive(false);
    current = view;
    current->Show(manager->get_Timers(), nullptr);
    shown = true;
}

void HintPointer::HideFor()
{
    if (!shown)
        return;
    shown = false;
    current->Hide(manager->get_Timers(), nullptr);
}

REDER_CLASS_BEGIN(HudOverlay, "", "HudOverlay")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(slotIcons);
    REDER_FIELD(slotEffects);
    REDER_FIELD_ACCESS(flyer, kFieldPrivate);
    REDER_FIELD_ACCESS(manager, kFieldPrivate);
    REDER_FIELD_ACCESS(entry, kFieldPrivate);
    REDER_FIELD(flightTime);
    REDER_FIELD(fadeOutTime);
    REDER_FIELD(showTime);
    REDER_FIELD(canvasGroup);
    REDER_FIELD_ACCESS(iconScale, kFieldPrivate);
    REDER_FIELD(completeEffect);
    REDER_FIELD(completeDelay);
    REDER_METHOD(Start);
    REDER_METHOD(Attach);
    REDER_METHOD(ShowCollected);
    REDER_METHOD_SIGNATURE(Collect, void(Ref<LevelRuntime>, float, float, float));
    REDER_METHOD_SIGNATURE(Collect, void(Ref<LevelRuntime>, float, float, float, Ref<RederEngine::GameObject>));
    REDER_METHOD(SetSlot);
    REDER_METHOD(Reset);
    REDER_METHOD(Fly);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HintPointerView, "", "HintPointerView")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(canvasGroup);
    REDER_FIELD(animator);
    REDER_FIELD_ACCESS(baseScale, kFieldPrivate);
    REDER_METHOD(Init);
    REDER_METHOD(SetActive);
    REDER_METHOD(get_IsActive);
    REDER_METHOD(get_Alpha);
    REDER_METHOD(set_Alpha);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HintPointer, "", "HintPointer")
    REDER_FIELD_ACCESS(manager, kFieldPrivate);
    REDER_FIELD(view);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(shown, kFieldPrivate);
    REDER_METHOD(Attach);
    REDER_METHOD(ShowFor);
    REDER_METHOD(HideFor);
REDER_CLASS_END()
