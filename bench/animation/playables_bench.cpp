// Per-frame cost of the Director's evaluation of many small graphs: each graph is a mixer with
// nine inputs under a generic output, evaluated in game-time mode.
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"

namespace
{
class BenchOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    PlayableOutputKind GetOutputKind() const override { return PlayableOutputKind(3); }
    void CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>&) override {}
    void RefreshAfterChange() override {}
};

constexpr int kGraphCount = 1000;
constexpr int kNodesPerGraph = 10;

std::vector<HPlayableGraph> MakeGraphs(bool jobSafe)
{
    std::vector<HPlayableGraph> graphs;
    for (int g = 0; g < kGraphCount; ++g)
    {
        HPlayableGraph handle = PlayableGraph::CreateGraph("bench");
        PlayableGraph& graph = *PlayableGraph::FromHandle(handle);
        graph.SetTimeUpdateMode(kTimeUpdateGameTime);
        Playable* mixer = graph.CreatePlayable(kPlayableKindGeneric);
        for (int n = 1; n < kNodesPerGraph; ++n)
            PlayableGraph::Connect(graph.CreatePlayable(kPlayableKindGeneric), mixer, -1, -1);
        BenchOutput* output = REDER_NEW(BenchOutput, kMemDirector)(&graph, "bench");
        graph.AddOutput(output);
        output->SetSourcePlayable(mixer);
        if (!jobSafe)
            graph.MarkNotJobSafe();
        graph.Play();
        graphs.push_back(handle);
    }
    GetPlayableGraphManager().ProcessGraphCommands();
    return graphs;
}

void DestroyGraphs(const std::vector<HPlayableGraph>& graphs)
{
    for (const HPlayableGraph& graph : graphs)
        PlayableGraph::DestroyGraph(graph);
    GetPlayableGraphManager().ProcessGraphCommands();
}

void EvaluateFrames(benchmark::State& state, bool jobSafe)
{
    const std::vector<HPlayableGraph> graphs = MakeGraphs(jobSafe);
    PlayableGraphManager& manager = GetPlayableGraphManager();
    TimeRecord& time = manager.GetVariableTime();
    time.timeScale = 1.0f;
    time.deltaTime = 1.0f / 60.0f;
    for (auto _ : state)
    {
        for (const HPlayableGraph& graph : graphs)
            PlayableGraph::FromHandle(graph)->AdvanceFrameId();
        manager.UpdatePhase(2);
    }
    state.counters["graphs"] = double(manager.GetJobList(2).size() + manager.GetMainList(2).size());
    DestroyGraphs(graphs);
}

void BM_DirectorUpdateMainThreadList(benchmark::State& state)
{
    EvaluateFrames(state, false);
}
BENCHMARK(BM_DirectorUpdateMainThreadList)->Unit(benchmark::kMicrosecond);

void BM_DirectorUpdateJobList(benchmark::State& state)
{
    EvaluateFrames(state, true);
}
BENCHMARK(BM_DirectorUpdateJobList)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    InitializeJobQueues();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return 0;
}
