// A character state that notices a hero entering a trigger around its character and makes it the
// character's target until it moves out of range. It never runs as the current state.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/characters/states/CharacterState.h"

class SensingState final : public CharacterState
{
    REDER_CLASS(SensingState, CharacterState);
    static constexpr int32_t kHeroLayer = 1;
    void ctor() { aspect = -1.0f; }
    void Start() override;
    bool TryStart() override { return Sense(); }
    bool UpdateState() override { return Sense(); }
    bool IsBox() { return aspect > 0.0f; }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    // Keeps, drops or takes the target; always false.
    bool Sense();
    // Whether a target this far from the character is still in range.
    bool InRange(RederEngine::Vector2 offset);
    void DrawGizmos();

    Ref<RederEngine::Collider2D> sensor;
    float size;
    float range;
    Ref<Character> seen;
    float aspect;
};
