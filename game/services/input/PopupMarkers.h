// Short-lived markers that pop up at a point, drift along a direction and fade in and out over
// 0.4 s of unscaled time; one marker object per kind, reused by each show of that kind.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/framework/timing/TimerService.h"
#include "packages/ui-toolkit/core/Graphic.h"

class PopupMarker final : public System::Object
{
    REDER_CLASS(PopupMarker, System::Object);
    static constexpr float kSeconds = 0.4f;
    static constexpr float kDriftSpeed = 250.0f;

    // Restarts the marker: shown at once, alpha 4x(1 - x) over the progress x, drifting by
    // (dx, dy) scaled by the unscaled frame time, hidden at the end.
    void Play(Ref<TimerService> timers, float dx, float dy);

    int32_t kind;
    Ref<RederEngine::UI::Graphic> graphic;
    Ref<RederEngine::Transform> transform;
    Ref<TimerEntry> running;

private:
    void Step(float progress, float dx, float dy);
};

class PopupMarkers final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PopupMarkers, RederEngine::MonoBehaviour);
    // The marker kinds: one marker each, at its kind's index.
    static constexpr int32_t kScore = 0;
    static constexpr int32_t kBonus = 1;
    static constexpr int32_t kKindCount = 2;

    void Awake();
    // After an edit: one marker per kind, marker i of kind i; the markers kept keep their objects.
    void OnValidate();
    // A kind outside the markers raises System.IndexOutOfRangeException.
    void Show(int32_t kind, float x, float y, float dx, float dy);
    void Update();

    Ref<System::Array<PopupMarker>> markers;
    Ref<TimerService> timers;
};
