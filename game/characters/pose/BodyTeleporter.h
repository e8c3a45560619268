// BodyTeleporter: places a character's body. Its hide step switches the model's drawn mesh off and
// shows it again two physics steps later, so the jump to the new place is never drawn.
#pragma once
#include "api/core/MonoBehaviour.h"

class Character;

class BodyTeleporter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BodyTeleporter, RederEngine::MonoBehaviour);

    // The character of this object when unset.
    Ref<Character> get_Character();
    // Hides the model's pose mesh and starts its re-show; a model without one is left as it is.
    void Hide();

    Ref<Character> character;
};
