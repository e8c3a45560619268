#include "game/ui/Hud.h"

#include <cmath>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/timing/ActionManager.h"

Ref<System::String> Hud::FormatTime(float seconds)
{
    if (std::isnan(seconds))
        return Str(kNoTime);
    // Saturating, so an infinite or huge value cannot overflow the conversion.
    const double whole = std::floor(static_cast<double>(seconds));
    const int64_t total = whole >= 9.0e15 ? int64_t(9e15) : (whole <= -9.0e15 ? int64_t(-9e15) : static_cast<int64_t>(whole));
    return System::String::Format(Str("{0}:{1:00}"), Box<int64_t>(total / 60), Box<int64_t>(total % 60));
}

void Hud::ChangeAddress(const Ref<LevelAddress>& address, const Ref<System::Object>& item, int32_t value)
{
    Ref<Hud> self = this;
    Ref<System::Action> update = System::Action::FromLambda([self, address, item, value] {
        self->shownAddress = address;
        self->shownItem = item;
        self->shownValue = value;
        self->shown = true;
    });
    if (shown)
    {
        if (shownAddress && shownAddress->Equals(address.Get()))
            return;
        pendingUpdate = update;
        if (animation)
            animation->Stop();
        animation = ActionManager::CreateTimedAction(ProgressCallback::FromLambda([](float) {}), kHideSeconds);
        animation->add_Completed(ActionEventHandler::FromLambda([self](Ref<System::Object>, Ref<ActionEventArgs>) {
            self->animation = nullptr;
            self->shown = false;
            self->ApplyPending();
        }));
        return;
    }
    pendingUpdate = update;
    if (!animation)
        ApplyPending();
}

void Hud::ApplyPending()
{
    Ref<System::Action> update = pendingUpdate;
    pendingUpdate = nullptr;
    if (update.Get() != nullptr)
        update->Invoke();
}

REDER_CLASS_BEGIN(Hud, "", "Hud")
    REDER_FIELD(shown);
    REDER_FIELD(animation);
    REDER_FIELD(shownAddress);
    REDER_FIELD(shownItem);
    REDER_FIELD(shownValue);
    REDER_FIELD(pendingUpdate);
    REDER_METHOD(FormatTime);
    REDER_METHOD(ChangeAddress);
REDER_CLASS_END()
