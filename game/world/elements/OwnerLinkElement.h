// The owner link of an instance that another element spawns: the instance's own elements wire
// their outputs to this element's inputs, and every input goes on to the owner's output of the
// same number. Without an owner the inputs end here.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/session/wiring/LevelElement.h"

class OwnerOutput final : public DelegateOf<OwnerOutput, Ref<System::Object>(int32_t, Ref<System::Object>)>
{
    REDER_CLASS(OwnerOutput, System::MulticastDelegate);
};

class OwnerLinkElement final : public LevelElement
{
    REDER_CLASS(OwnerLinkElement, LevelElement);
    // The owner's reply goes back to the sender.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<OwnerOutput> forward;
};
