// Takes over a character for a scripted scene: walks it to a point, plays and turns it, and hands
// it back. It works through a state of its own, so the character grants or refuses control by
// priority.
#pragma once
#include "api/core/math/Vector3.h"
#include "game/characters/states/CharacterState.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class Character;
class WaitAction;

// The state a scripted character is held in; it runs until the script lets go.
class ScriptedCharacterState final : public CharacterState
{
    REDER_CLASS(ScriptedCharacterState, CharacterState);
    bool TryStart() override { return false; }
    bool UpdateState() override { return true; }
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }

    int32_t priority;
};

// One selectable walk style: its speed and walk animation state.
class ScriptWalkMode final : public System::Object
{
    REDER_CLASS(ScriptWalkMode, System::Object);
    float speed;
    int32_t state;
};

class CharacterScriptElement final : public PointElement
{
    REDER_CLASS(CharacterScriptElement, PointElement);
    static constexpr float kCrossFade = 0.5f;
    static constexpr float kEndMargin = 0.07f;
    static constexpr float kStillScale = 0.001f;

    void ctor();
    void Awake();
    void Update();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void SetCharacter(Ref<Character> value);
    // Starts the walk and answers its expected time.
    float MoveTo(RederEngine::Vector3 point);
    void Stop();
    // +1 while the target lies to the right of the model, else -1.
    float Direction();
    void OnPendingDone();

    Ref<ScriptedCharacterState> scriptState;
    Ref<System::Array<ScriptWalkMode>> walkModes;
    int32_t statePriority;
    Ref<Character> character;
    int32_t walkMode;
    RederEngine::Vector3 target;
    float direction;
    Ref<WaitAction> pending;

private:
    bool Accepts();
    float CrossFadeTo(int32_t state);
    void LeaveState();
    float get_Speed();
};
