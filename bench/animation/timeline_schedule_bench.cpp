// A sequence schedule of 100 tracks x 50 clips of 1 s each (staggered by 10 ms per track, about
// one clip current per track): per frame, the elements current at the frame's time are collected
// and evaluated, once through the interval index and once by a linear scan of every element.
#include <benchmark/benchmark.h>
#include <iterator>
#include <mutex>
#include "api/animation/AnimationModule.h"
#include "api/core/CoreModule.h"
#include "api/director/DirectorModule.h"
#include "api/particles/ParticleSystemModule.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "packages/timeline/ActiveIntervalIndex.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/TimelineAssembly.h"

namespace timeline_schedule_bench
{
constexpr int kTracks = 100;
constexpr int kClipsPerTrack = 50;

// Evaluating counts, so the work cannot be left out.
class CountingElement final : public RederEngine::Timeline::ScheduledElement
{
    REDER_CLASS(CountingElement, RederEngine::Timeline::ScheduledElement);
    int64_t start;
    int64_t end;
    int64_t evaluations;
    int64_t get_intervalStart() override { return start; }
    int64_t get_intervalEnd() override { return end; }
    void set_enable(bool) override {}
    void EvaluateAt(double, RederEngine::Playables::PlayableFrameInfo) override { ++evaluations; }
};

REDER_CLASS_BEGIN(CountingElement, "", "CountingElement")
    REDER_FIELD(start);
    REDER_FIELD(end);
    REDER_FIELD(evaluations);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterScheduleBenchAssembly)
    REDER_ASSEMBLY_CLASS(CountingElement);
REDER_ASSEMBLY_END()

using ElementList = System::Collections::Generic::List<RederEngine::Timeline::ScheduledElement>;

void StartRuntime()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kAnimationModuleAssembly);
        LoadManagedAssembly(kDirectorModuleAssembly);
        LoadManagedAssembly(kParticleSystemModuleAssembly);
        LoadManagedAssembly(kTimelineAssembly);
        LoadManagedAssembly({"Assembly-ScheduleBench.dll", &RegisterScheduleBenchAssembly});
    });
}

Ref<ElementList> MakeElements()
{
    using RederEngine::Timeline::TickTime;
    Ref<ElementList> elements = New<ElementList>(kTracks * kClipsPerTrack);
    for (int track = 0; track < kTracks; ++track)
    {
        for (int clip = 0; clip < kClipsPerTrack; ++clip)
        {
            Ref<CountingElement> element = New<CountingElement>();
            const double start = clip * 1.0 + track * 0.01;
            element->start = TickTime::SecondsToTicks(start);
            element->end = TickTime::SecondsToTicks(start + 1.0);
            elements->Add(element);
        }
    }
    return elements;
}

template<class Collect>
void RunFrames(benchmark::State& state, Ref<ElementList> elements, Collect collect)
{
    Ref<ElementList> current = New<ElementList>(kTracks * 3);
    RederEngine::Playables::PlayableFrameInfo frame{};
    double time = 0.0;
    int32_t mark = 0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        if (time >= kClipsPerTrack)
            time = 0.0;
        mark ^= 1;
        current->Clear();
        collect(RederEngine::Timeline::TickTime::SecondsToTicks(time), mark, current);
        for (int32_t i = 0; i < current->get_Count(); ++i)
            (*current)[i]->EvaluateAt(time, frame);
    }
    benchmark::DoNotOptimize(current->get_Count());
    state.counters["elements"] = double(elements->get_Count());
}

void BM_EvaluateScheduleIntervalIndex(benchmark::State& state)
{
    StartRuntime();
    Ref<ElementList> elements = MakeElements();
    Ref<RederEngine::Timeline::ActiveIntervalIndex> index = New<RederEngine::Timeline::ActiveIntervalIndex>();
    for (int32_t i = 0; i < elements->get_Count(); ++i)
        index->Add((*elements)[i]);
    RunFrames(state, elements, [&](int64_t tick, int32_t mark, Ref<ElementList> current) { index->CollectActive(tick, mark, current); });
}
BENCHMARK(BM_EvaluateScheduleIntervalIndex)->Unit(benchmark::kMicrosecond);

void BM_EvaluateScheduleLinearScan(benchmark::State& state)
{
    StartRuntime();
    Ref<ElementList> elements = MakeElements();
    RunFrames(state, elements, [&](int64_t tick, int32_t mark, Ref<ElementList> current) {
        for (int32_t i = 0; i < elements->get_Count(); ++i)
        {
            RederEngine::Timeline::ScheduledElement& element = *(*elements)[i];
            if (element.get_intervalStart() <= tick && tick < element.get_intervalEnd())
            {
                element.set_intervalMark(mark);
                current->Add(&element);
            }
        }
    });
}
BENCHMARK(BM_EvaluateScheduleLinearScan)->Unit(benchmark::kMicrosecond);
} // namespace timeline_schedule_bench
