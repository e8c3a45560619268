// SegmentMeter: an on-screen bar of equal segments that a level shows and counts down, one whole
// or half segment per unit. A removed unit fades out while the rest take the gradient's colour for
// how much is used.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/framework/timing/TimerService.h"

namespace RederEngine
{
class CanvasGroup;
class Gradient;
class RectTransform;
namespace UI
{
class Graphic;
}
} // namespace RederEngine

class MeterSegment final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MeterSegment, RederEngine::MonoBehaviour);
    Ref<RederEngine::UI::Graphic> firstHalf;
    Ref<RederEngine::UI::Graphic> secondHalf;
    Ref<RederEngine::RectTransform> rect;
};

class SegmentMeter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SegmentMeter, RederEngine::MonoBehaviour);
    static constexpr float kShowSeconds = 0.4f;
    static constexpr float kRemoveSeconds = 0.3f;
    static constexpr float kSegmentZ = -0.01f;

    void ctor();
    // Makes the segments once: the template and copies of it beside it.
    void Build();
    // A count above maxSegments shows maxSegments segments.
    void Setup(bool shown, int32_t count, int32_t halves);
    // Nothing when no unit is left.
    void RemoveOne();
    int32_t get_Current() { return current; }
    void Update();

    Ref<RederEngine::CanvasGroup> group;
    Ref<RederEngine::RectTransform> bar;
    Ref<MeterSegment> segmentTemplate;
    Ref<System::Array<MeterSegment>> segments;
    int32_t maxSegments;
    int32_t current;
    int32_t total;
    int32_t halves;
    Ref<RederEngine::Gradient> gradient;
    Ref<TimerService> timers;

private:
    RederEngine::Color GradientAt(float f);
};
