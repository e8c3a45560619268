// TimedOverlay: a prompt shown for a while where the camera is. One of its two fade groups rises
// over the first fifth of the time, holds and falls over the last fifth; at the end the overlay's
// object is switched off.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/framework/timing/GameAction.h"
#include "game/framework/timing/TargetAction.h"

namespace RederEngine
{
class CanvasGroup;
}

class TimedOverlay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TimedOverlay, RederEngine::MonoBehaviour);
    static constexpr float kEdge = 0.2f;

    // x / 0.2 below 0.2, (1 - x) / 0.2 above 0.8, else 1.
    static float Envelope(float x);
    // Activates the overlay and fades group 0 or 1 over `seconds` of game time.
    Ref<CallbackAction> Show(float seconds, int32_t group);
    void OnFirstProgress(float x) { FollowAndFade(0, x); }
    void OnSecondProgress(float x) { FollowAndFade(1, x); }
    void OnCompleted(Ref<System::Object> sender, Ref<ActionEventArgs> args);

    Ref<System::Array<RederEngine::CanvasGroup>> fadeGroups;

private:
    void FollowAndFade(int32_t group, float x);
};
