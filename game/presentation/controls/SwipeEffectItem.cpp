#include "game/presentation/controls/SwipeEffectItem.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

Ref<TimerEntry> SwipeEffectItem::Show(Ref<TimerService> timers, float dx, float dy)
{
    StopEntry();
    target->get_gameObject()->SetActive(true);
    Ref<SwipeEffectShowing> showing = New<SwipeEffectShowing>();
    showing->item = this;
    showing->dx = dx;
    showing->dy = dy;
    entry = timers->Add(kDuration, System::ActionOf<float>::Bind(showing, &SwipeEffectShowing::ShowStep),
                        System::Action::Bind(Ref<SwipeEffectItem>(this), &SwipeEffectItem::Hide));
    return entry;
}

void SwipeEffectItem::Hide()
{
    StopEntry();
    target->get_gameObject()->SetActive(false);
}

void SwipeEffectItem::StopEntry()
{
    if (!entry)
        return;
    entry->Stop();
    entry = nullptr;
}

void SwipeEffectShowing::ShowStep(float x)
{
    RederEngine::Color colour = item->graphic->GetColor();
    colour.a = 4.0f * (x - x * x);
    item->graphic->SetColor(colour);
    const float step = RederEngine::Time::get_unscaledDeltaTime();
    // The direction times the frame time first, then the speed.
    const float moveX = dx * step * SwipeEffectItem::kDriftSpeed, moveY = dy * step * SwipeEffectItem::kDriftSpeed;
    RederEngine::Vector3 at = item->target->get_localPosition();
    item->target->set_localPosition({at.x + moveX, at.y + moveY, at.z});
}

REDER_CLASS_BEGIN(SwipeEffectItem, "", "SwipeEffectItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(graphic);
    REDER_FIELD(target);
    REDER_FIELD_ACCESS(entry, kFieldPrivate);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(StopEntry);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SwipeEffectShowing, "", "SwipeEffectShowing")
    REDER_FIELD(item);
    REDER_FIELD(dx);
    REDER_FIELD(dy);
    REDER_METHOD(ShowStep);
REDER_CLASS_END()
