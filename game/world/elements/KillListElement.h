// KillListElement: a level element that collects characters sent to its inputs 0 and 1 and, on
// input 2, drops the health of every collected character still alive to zero; input 3 forgets
// them. A character is collected through the character link on the object it is sent as (the
// component that names its character, a character state for one).
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/core/CharacterLink.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class KillListElement final : public PointElement
{
    REDER_CLASS(KillListElement, PointElement);
    void ctor();
    // InvalidCastException for a value that is not a component; an object without a character
    // link is not added.
    void Add(Ref<RederEngine::Component> component);
    void KillAll();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<System::Collections::Generic::List<CharacterLink>> links;
};
