// SlidingPanel: a canvas panel that slides its rectangle between a hidden and a shown anchored
// position on unscaled time. At start it is hidden for good when its mode value is kHiddenMode,
// else it slides in; closing slides it out and deactivates it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"

class TimerEntry;
class TimerService;

namespace RederEngine
{
class RectTransform;
} // namespace RederEngine

class SlidingPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SlidingPanel, RederEngine::MonoBehaviour);
    static constexpr int32_t kHiddenMode = 100;

    void ctor();
    void Update();
    void Prepare();
    void Close();
    bool get_IsShown() { return shown; }
    bool get_IsSliding();

    // The panel's rectangle; its own when unset.
    Ref<RederEngine::RectTransform> rect;
    int32_t mode;
    RederEngine::Vector2 hiddenPosition;
    RederEngine::Vector2 shownPosition;
    float slideSeconds;
    bool shown;
    Ref<TimerService> timers;
    Ref<TimerEntry> slide;

private:
    Ref<RederEngine::RectTransform> Rect();
    void SlideTo(RederEngine::Vector2 target, bool deactivateAtEnd);
};
