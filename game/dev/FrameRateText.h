// FrameRateText: the frame rate averaged over an interval, shown in UI texts; detailed, it also
// shows the lowest instant rate since start or since its button was last clicked.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "packages/ui-toolkit/core/Text.h"

class FrameRateText final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FrameRateText, RederEngine::MonoBehaviour);
    void ctor();
    void Start();
    // The start at the real time `now` with the rendered-frame count.
    void StartAt(float now, int32_t frameCount);
    void Update();
    // One frame at the real time `now`, with the rendered-frame count and the unscaled frame time.
    void Step(float now, int32_t frameCount, float unscaledDelta);
    void ResetLowest();
    // The text the labels show: the average, and with detail the lowest, rounded halves to even.
    Ref<System::String> Describe();

    float interval;
    Ref<System::Array<RederEngine::UI::Text>> texts;
    bool detailed;
    Ref<RederEngine::Behaviour> detailLabel;
    float lastTime;
    int32_t lastFrame;
    float average;
    float lowest;

private:
    void Show();
};
