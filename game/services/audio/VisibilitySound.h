// VisibilitySound: runs (posts its event) once a start delay has passed, or while its renderer is
// visible; ending the run posts a stop event, stops the playing ID or does nothing.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Color.h"

class VisibilitySound final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(VisibilitySound, RederEngine::MonoBehaviour);
    static constexpr uint8_t kStopNothing = 0;
    static constexpr uint8_t kStopByEvent = 1;
    static constexpr uint8_t kStopPlayingId = 2;
    static constexpr float kNoDelay = 0.0001f;

    void Start();
    void Stop();
    // Ends the run without a sound.
    void Halt();
    bool IsRunning() { return running; }
    bool HasDelay() { return startDelay > kNoDelay; }
    void SetRunning(bool value);
    void Update();
    RederEngine::Color GetColour() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    bool IsFading() { return false; }
    bool IsLooping() { return false; }
    void Pause() {}
    void Resume() {}

    uint32_t eventId;
    uint32_t stopEventId; // in stop mode 2, the playing ID of the last post
    uint8_t stopMode;
    Ref<RederEngine::Renderer> visibilityRenderer;
    float startDelay;
    float startTime; // -1: no delayed start pending
    bool running;
};
