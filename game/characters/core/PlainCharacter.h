// PlainCharacter: a character type of its own that behaves exactly as Character.
#pragma once
#include "game/characters/core/Character.h"

class PlainCharacter final : public Character
{
    REDER_CLASS(PlainCharacter, Character);
};
