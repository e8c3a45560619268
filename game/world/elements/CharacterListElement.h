// CharacterListElement: a placed element that collects character states (inputs 0 and 1 take a
// transform whose object carries one) and can finish every collected character at once (input 2)
// or forget them (input 3).
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/states/CharacterState.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class CharacterListElement final : public PointElement
{
    REDER_CLASS(CharacterListElement, PointElement);
    static constexpr int32_t kAdd = 0;
    static constexpr int32_t kAddToo = 1;
    static constexpr int32_t kFinishAll = 2;
    static constexpr int32_t kClear = 3;

    void Awake();
    // A value of another type than Transform on inputs 0 and 1 is an invalid cast.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<System::Collections::Generic::List<CharacterState>> states;

private:
    void FinishAll();
};
