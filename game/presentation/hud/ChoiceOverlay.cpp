#include "game/presentation/hud/ChoiceOverlay.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/presentation/controls/HoldButton.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/interfaces/GameInput.h"
#include "packages/ui-toolkit/core/Image.h"
#include "game/world/elements/ChoicePrompt.h"

namespace
{
Ref<RederEngine::UI::Image> SlotImage(Ref<SlotRow> row, int32_t i)
{
    return Cast<RederEngine::UI::Image>(row->GetSlot(i)->target);
}

} // namespace

void ChoiceOverlay::Awake()
{
    timers = New<TimerService>();
    input = New<GameInput>();
}

void ChoiceOverlay::OnEnable()
{
    if (RederEngine::Object::OperatorBool(slots))
        slots->get_gameObject()->SetActive(true);
}

void ChoiceOverlay::OnDisable()
{
    if (RederEngine::Object::OperatorBool(slots) && !accepting)
        slots->get_gameObject()->SetActive(false);
}

void ChoiceOverlay::Show(Ref<System::Array<ChoiceItem>> items, Ref<System::ActionOf<int32_t>> press, Ref<System::ActionOf<int32_t>> release)
{
    if (!get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(true);
    set_enabled(true);
    onPress = press;
    onRelease = release;
    slots->SetSlotCount(items->get_Length());
    Ref<ChoiceOverlay> self = this;
    for (int32_t i = 0; i < items->get_Length(); ++i)
    {
        Ref<RederEngine::UI::Image> image = SlotImage(slots, i);
        image->SetSprite((*items)[i]->sprite);
        GameUtils::SetLocalAngleZ(image->get_transform(), (*items)[i]->angle * RederEngine::Quaternion::kDegreesToRadians);
        image->set_enabled(true);
        Ref<HoldButton> button = GameUtils::GetOrAddComponent<HoldButton>(slots->GetSlot(i));
        button->onPressed = HoldButtonHandler::FromLambda([self, i](Ref<HoldButton>) { self->Press(i); });
        button->onReleased = HoldButtonHandler::FromLambda([self, i](Ref<HoldButton>) { self->Release(i); });
    }
    SetAlpha(0.0f);
    accepting = false;
    StopEntry();
    entry = timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self](float x) { self->SetAlpha(x); }),
                        System::Action::FromLambda([self] { self->accepting = true; }));
}

void ChoiceOverlay::Hide()
{
    accepting = false;
    StopEntry();
    Ref<ChoiceOverlay> self = this;
    entry = timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self](float x) { self->SetAlpha(1.0f - x); }), System::Action::FromLambda([self] {
                            for (int32_t i = 0; i < self->slots->get_SlotCount(); ++i)
                                SlotImage(self->slots, i)->set_enabled(false);
                        }));
    for (int32_t i = 0; i < slots->get_SlotCount(); ++i)
    {
        Ref<HoldButton> button = slots->GetSlot(i)->GetComponent<HoldButton>();
        if (RederEngine::Object::OperatorBool(button) && button->IsHeld())
            button->Release();
    }
}

void ChoiceOverlay::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    // The triggers' releases pass even while a higher layer blocks presses: a press seen before
    // must end.
    const bool open = !input->IsBlocked();
    if (open && GameInput::LeftTriggerPressed())
        Press(0);
    else if (GameInput::LeftTriggerReleased())
        Release(0);
    if (open && GameInput::RightTriggerPressed())
        Press(1);
    else if (GameInput::RightTriggerReleased())
        Release(1);
}

void ChoiceOverlay::Press(int32_t index)
{
    if (accepting && onPress.Get() != nullptr)
        onPress->Invoke(index);
}

void ChoiceOverlay::Release(int32_t index)
{
    if (onRelease.Get() != nullptr)
        onRelease->Invoke(index);
}

void ChoiceOverlay::SetAlpha(float alpha)
{
    for (int32_t i = 0; i < slots->get_SlotCount(); ++i)
        SlotImage(slots, i)->SetColor({1.0f, 1.0f, 1.0f, alpha});
}

void ChoiceOverlay::StopEntry()
{
    if (entry.Get() != nullptr)
        entry->Stop();
    entry = nullptr;
}

REDER_CLASS_BEGIN(ChoiceOverlay, "", "ChoiceOverlay")
    REDER_FIELD(slots);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(entry, kFieldPrivate);
    REDER_FIELD_ACCESS(accepting, kFieldPrivate);
    REDER_FIELD_ACCESS(onRelease, kFieldPrivate);
    REDER_FIELD_ACCESS(onPress, kFieldPrivate);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(Update);
    REDER_METHOD(Press);
    REDER_METHOD(Release);
REDER_CLASS_END()
