// HeroTriggerElement: a trigger area that fires its output 0 with itself when the hero enters it
// (a level's end, a door).
#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/session/wiring/LevelElement.h"

class HeroTriggerElement final : public LevelElement
{
    REDER_CLASS(HeroTriggerElement, LevelElement);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    bool fired;
};
