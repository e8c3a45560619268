// A developer panel that captures high-resolution screenshots: a size multiplier (1x to 4x), the
// resulting image size, a capture button (or the F key) and four buttons that move the panel. A
// capture freezes the game, hides the panel, waits 30 frames, writes the picture under a
// date-and-time name and lets the game run at full speed again.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"

namespace RederEngine
{
class GUISkin;
}

class ScreenshotTool final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenshotTool, RederEngine::MonoBehaviour);
    static constexpr int32_t kCaptureDelayFrames = 30;
    static constexpr int32_t kKeyF = 102;
    static constexpr float kMoveStep = 5.0f;
    static constexpr float kPanelWidth = 360.0f;
    static constexpr float kPanelHeight = 240.0f;

    void ctor();
    void OnGUI();
    void Update();
    // The panel shows only from 30 frames after a capture on.
    bool IsPanelShown() { return countdown <= -kCaptureDelayFrames; }
    // "4002 x 2250" for a 1334 x 750 screen at 3x.
    Ref<System::String> SizeLabel();
    // Ignored while the panel is hidden.
    void RequestCapture();
    // "Screenshot-yyyy-MM-dd-HH-mm-ss.png".
    static Ref<System::String> FileName();

    int32_t sizeMultiplier;
    int32_t countdown;
    RederEngine::Vector2 panelOffset;
    Ref<RederEngine::GUISkin> skin;
};
