// The editor's GUI blocker and the grounded renderer toggle.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Rect.h"
#include "game/characters/body/CharacterBody.h"

// Shows its renderer exactly while the ground sensor answers grounded.
class GroundedRendererToggle final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GroundedRendererToggle, RederEngine::MonoBehaviour);
    void Update();

    Ref<CharacterBody> sensor;
    Ref<RederEngine::Renderer> renderer;
};

// Editor only: swallows GUI input over an area of the screen (fractions, origin bottom left);
// in the player it removes itself at start.
class GuiBlocker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GuiBlocker, RederEngine::MonoBehaviour);
    void Start();
    void OnGUI();
    // The area in GUI pixels (origin top left).
    static RederEngine::Rect ScreenArea(RederEngine::Rect fractions, float width, float height);

    RederEngine::Rect area;
};
