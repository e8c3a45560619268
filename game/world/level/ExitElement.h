// ExitElement: the level element through which the hero leaves a map: its number and flag, where
// the hero waits beside it and where a resumed run starts. The map's content places both points.
#pragma once
#include "game/session/wiring/LevelElement.h"

class ExitElement final : public LevelElement
{
    REDER_CLASS(ExitElement, LevelElement);
    RederEngine::Vector2 get_SidePoint() { return sidePoint; }
    RederEngine::Vector2 get_ResumePoint() { return resumePoint; }

    RederEngine::Vector2 sidePoint;
    RederEngine::Vector2 resumePoint;
    int32_t number;
    uint8_t flag;
};
