// Watches a character that entered (a body on input 0): output 0 once it meets the requirements,
// output 1 when it leaves after that.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class Character;

class CharacterWatchElement final : public PointElement
{
    REDER_CLASS(CharacterWatchElement, PointElement);
    // The requirement bits test whether the character is dead.
    static constexpr int32_t kMustHold = 1;
    static constexpr int32_t kMustNotHold = 2;
    void Start() { set_enabled(false); }
    void Update();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    bool RequirementsMet();

    int32_t requirements;
    Ref<Character> watched;
};
