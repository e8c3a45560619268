// Sample scripts that show the game's input on the console: a touch target that says when it is
// pressed, released and tapped, and a probe that says when the input mode changes. Lines start
// with "input" and the frame number.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/services/input/TouchTarget.h"

class TouchProbe final : public TouchTarget
{
    REDER_CLASS(TouchProbe, TouchTarget);
    void Register() override;
};

class InputModeProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InputModeProbe, RederEngine::MonoBehaviour);
    void Update();

private:
    int32_t m_Mode;
};
