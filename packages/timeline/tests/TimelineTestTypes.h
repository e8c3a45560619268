// Managed test types of the timeline tests, in their own assembly.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "packages/timeline/ScheduledElement.h"

namespace timeline_tests
{
// An element with a fixed interval that ignores its evaluations.
class FixedInterval final : public RederEngine::Timeline::ScheduledElement
{
    REDER_CLASS(FixedInterval, RederEngine::Timeline::ScheduledElement);
    int64_t start;
    int64_t end;
    int64_t get_intervalStart() override { return start; }
    int64_t get_intervalEnd() override { return end; }
    void set_enable(bool) override {}
    void EvaluateAt(double, RederEngine::Playables::PlayableFrameInfo) override {}
};

void RegisterTimelineTestAssembly(ManagedAssemblyBuilder& assembly);
inline constexpr ManagedAssemblyEntry kTimelineTestAssembly = {"Assembly-Timeline-Tests.dll", &RegisterTimelineTestAssembly};
} // namespace timeline_tests
