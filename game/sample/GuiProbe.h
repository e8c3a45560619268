// A game script with an immediate-mode GUI: in a 600 x 400 area at (60, 120) it lays out a
// 300-point-high "Go" button over a "Hi" label. Each press of the button is said on the console
// with its frame, and the number of presses when the application quits.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/imgui/GUISkin.h"

class GuiProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GuiProbe, RederEngine::MonoBehaviour);

    void OnGUI();
    void OnApplicationQuit();

private:
    // Buttons on a (200, 60, 60) background, labels in white.
    static Ref<RederEngine::GUISkin> MakeSkin();

    int32_t m_Presses;
    // The built-in skin when the engine has one, else a skin of the probe's own made once.
    Ref<RederEngine::GUISkin> m_Skin;
};
