// CharacterLink: a component that belongs to a character, its first field naming it. Character
// states are links; other parts of a character can be one too, so that level logic can find the
// character from any of its objects.
#pragma once
#include "api/core/MonoBehaviour.h"

class Character;

class CharacterLink : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CharacterLink, RederEngine::MonoBehaviour);

    Ref<Character> character;
};
