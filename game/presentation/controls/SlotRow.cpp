#include "game/presentation/controls/SlotRow.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/framework/utils/GameUtils.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Image.h"

using RederEngine::Color;

void SpriteState::Apply(bool on, Ref<RederEngine::UI::Graphic> target, Ref<TimerService> timers, int32_t mode, bool instant)
{
    if (effect && !instant)
    {
        effect->set_enabled(false);
        effect->set_enabled(on);
    }
    if (fade && !fade->get_IsDone())
        fade->Stop();
    if (!on)
        return;
    if (mode == kSpriteMode)
    {
        Ref<RederEngine::UI::Image> image = Cast<RederEngine::UI::Image>(target);
        image->SetSprite(sprite);
    }
    else if (mode == kColourMode)
    {
        const Color from = target->GetColor();
        const Color to = colour;
        fade = timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([target, from, to](float t) {
            target->SetColor({from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t});
        }), nullptr);
    }
}

void SpriteStateSwitcher::ctor()
{
    timers = New<TimerService>();
    current = -1;
}

void SpriteStateSwitcher::Start()
{
    for (int32_t i = 0; states && i < states->get_Length(); ++i)
        if (i != current)
            (*states)[i]->Apply(false, target, timers, mode, true);
    if (current < 0)
        SetState(0, true);
}

void SpriteStateSwitcher::SetState(int32_t index, bool instant)
{
    if (index == current)
        return;
    set_enabled(true);
    if (current >= 0)
        (*states)[current]->Apply(false, target, timers, mode, instant);
    current = index;
    if (index < 0)
        return;
    (*states)[index]->Apply(true, target, timers, mode, instant);
}

void SpriteStateSwitcher::Update()
{
    timers->Update(RederEngine::Time::get_unscaledDeltaTime());
    if (timers->get_Count() == 0)
        set_enabled(false);
}

void SlotRow::Awake()
{
    Ref<RederEngine::Transform> parent = container ? container->get_transform() : nullptr;
    for (int32_t i = 0; templates && i < templates->get_Length(); ++i)
    {
        Ref<SpriteStateSwitcher> slotTemplate = (*templates)[i];
        if (parent && slotTemplate->get_transform()->get_parent().Get() == parent.Get())
            slotTemplate->get_gameObject()->SetActive(false);
    }
    slots = System::Array<SpriteStateSwitcher>::New(0);
    count = 0;
}

void SlotRow::SetSlotCount(int32_t n)
{
    Ref<System::Array<SpriteStateSwitcher>> old = slots;
    const int32_t oldLength = get_SlotCount();
    if (n == oldLength)
        return;
    slots = System::Array<SpriteStateSwitcher>::New(n);
    count = n < count ? n : count;
    for (int32_t i = 0; i < n && i < oldLength; ++i)
        (*slots)[i] = (*old)[i];
    Ref<SlotRow> self = this;
    for (int32_t j = oldLength; j < n; ++j)
    {
        if (!templates || templates->get_Length() == 0)
            ThrowNew<System::InvalidOperationException>(Str("SlotRow: no templates to make slots from"));
        Ref<SpriteStateSwitcher> slot = GameUtils::InstantiateTyped((*templates)[j % templates->get_Length()]);
        slot->get_gameObject()->SetActive(true);
        slot->SetState(0, true);
        slot->get_transform()->SetParent(container->get_transform(), false);
        (*slots)[j] = slot;
        slot->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
        Ref<RederEngine::UI::Button> button = slot->GetComponent<RederEngine::UI::Button>();
        if (button)
            button->get_onClick()->AddCallback(RederEngine::Events::RederAction::FromLambda([self, j] { self->SetCount(j + 1); }));
    }
    for (int32_t k = n; k < oldLength; ++k)
        GameUtils::DestroyFrom(this, (*old)[k]->get_gameObject());
}

void SlotRow::SetCount(int32_t n, bool instant)
{
    for (int32_t i = count; i < n; ++i)
        (*slots)[i]->SetState(1, instant);
    for (int32_t i = n; i < count; ++i)
        (*slots)[i]->SetState(0, instant);
    count = n;
    if (onCountChanged)
        onCountChanged->Invoke(n);
}

REDER_CLASS_BEGIN(SpriteState, "", "SpriteState")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(effect);
    REDER_FIELD(colour);
    REDER_FIELD(sprite);
    REDER_FIELD_ACCESS(fade, kFieldPrivate);
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteStateSwitcher, "", "SpriteStateSwitcher")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(target);
    REDER_FIELD(states);
    REDER_FIELD(mode);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(SetState);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SlotCountEvent, "", "SlotCountEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SlotRow, "", "SlotRow")
    REDER_FIELD(templates);
    REDER_FIELD(container);
    REDER_FIELD_ACCESS(slots, kFieldPrivate);
    REDER_FIELD_ACCESS(count, kFieldPrivate);
    REDER_FIELD(onCountChanged);
    REDER_METHOD(Awake);
    REDER_METHOD(GetSlot);
    REDER_METHOD(get_SlotCount);
    REDER_METHOD(get_Count);
    REDER_METHOD_SIGNATURE(SetCount, void(int32_t, bool));
    REDER_METHOD_SIGNATURE(SetCount, void(int32_t));
REDER_CLASS_END()
