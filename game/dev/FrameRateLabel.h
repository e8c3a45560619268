// FrameRateLabel: the frame rate of the last half second and its worst frame, drawn as an
// immediate-mode label in the screen's upper left.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Time.h"

class FrameRateLabel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FrameRateLabel, RederEngine::MonoBehaviour);
    static constexpr float kWindow = 0.5f;

    void Start();
    void Update() { Step(RederEngine::Time::get_realtimeSinceStartup()); }
    // One frame that ended at the real time `now`.
    void Step(float now);
    void OnGUI();

    float lastTime;
    float longestFrame;
    float accumulated;
    int32_t frames;
    int32_t framesPerSecond;
    int32_t worstPerSecond;
};
