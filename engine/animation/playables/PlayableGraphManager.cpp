#include "engine/animation/playables/PlayableGraphManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/objects/TimeManager.h"
#include "engine/player/PlayerGfxDevice.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
RuntimeStatic<PlayableGraphManager> s_Manager(kMemDirector, "Director", "PlayableGraphManager");
IDirectorAudioClock* s_AudioClock = nullptr;

constexpr int32_t kPreallocatedPlayableRecords = 128;
constexpr int32_t kMaxCommandRounds = 10;

const char* const kScriptCallbackNames[kScriptCallbackCount] = {
    "PrepareData", "PrepareFrame", "ProcessFrame", "OnPlayableDestroy", "OnPlayableCreate",
    "OnBehaviourDelay", "OnBehaviourPlay", "OnBehaviourPause", "OnGraphStart", "OnGraphStop",
};

HandleRecord* NewHandleRecord(PlayableRecordKind kind, uint32_t version)
{
    void* memory = MallocWithLabel(sizeof(HandleRecord), 8, kMemDirector, kAllocateOptionNone, __FILE__, __LINE__);
    HandleRecord* record = new (memory) HandleRecord{};
    record->header.version = version;
    record->kind = kind;
    return record;
}

// Adds samples (integer part and fraction) to a position and its fraction.
void AddSamples(uint64_t& position, double& fraction, double samples)
{
    const double whole = std::floor(samples);
    position += uint64_t(whole);
    fraction += samples - whole;
    if (fraction > 1.0)
    {
        position += 1;
        fraction -= std::floor(fraction);
    }
}

void ProcessCommandsAndClearTables()
{
    if (PlayableGraphManager* manager = s_Manager.Get())
    {
        manager->ProcessGraphCommands();
        manager->ClearScriptTables();
    }
}

void RestartTime()
{
    if (PlayableGraphManager* manager = s_Manager.Get())
        manager->RequestTimeRestart();
}

void SetGraphsPaused(bool paused)
{
    if (PlayableGraphManager* manager = s_Manager.Get())
        manager->SetPaused(paused);
}
} // namespace

void SetDirectorAudioClock(IDirectorAudioClock* clock) { s_AudioClock = clock; }
IDirectorAudioClock* GetDirectorAudioClock() { return s_AudioClock; }

PlayableGraphManager& GetPlayableGraphManager()
{
    return *s_Manager.GetOrCreate();
}

void InitializeDirectorModule()
{
    GetPlayableGraphManager();
}

PlayableGraphManager::PlayableGraphManager()
{
    RegisterDirectorPlayerLoopSteps(true);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (!callbacks.beforeCleanupAllObjects.IsRegistered(&ProcessCommandsAndClearTables))
        callbacks.beforeCleanupAllObjects.RegisterCallback(&ProcessCommandsAndClearTables);
    if (!callbacks.afterCleanupAllObjects.IsRegistered(&ProcessCommandsAndClearTables))
        callbacks.afterCleanupAllObjects.RegisterCallback(&ProcessCommandsAndClearTables);
    if (!callbacks.beforeScriptingDomainUnload.IsRegistered(&ProcessCommandsAndClearTables))
        callbacks.beforeScriptingDomainUnload.RegisterCallback(&ProcessCommandsAndClearTables);
    if (!callbacks.didResetTime.IsRegistered(&RestartTime))
        callbacks.didResetTime.RegisterCallback(&RestartTime);
    for (uint32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
    {
        m_JobLists[phase].set_memory_label(kMemDirector);
        m_MainLists[phase].set_memory_label(kMemDirector);
        m_OutputCallbacks[phase].set_memory_label(kMemDirector);
    }
    for (int32_t i = 0; i < kPreallocatedPlayableRecords; ++i)
        m_FreeRecords[0].Push(&NewHandleRecord(PlayableRecordKind::kPlayable, 2)->link);
    m_NotificationFlush.reserve(10);
    m_DeferredEvaluation.reserve(10);
    m_VariableTime.timeScale = m_FixedTime.timeScale = 1.0f;
}

PlayableGraphManager::~PlayableGraphManager()
{
    RegisterDirectorPlayerLoopSteps(false);
    while (AtomicNode* node = m_Commands.Pop())
        FreeWithLabel(node, kMemTempJobAlloc);
    for (AtomicStack& stack : m_FreeRecords)
        while (AtomicNode* node = stack.Pop())
            FreeWithLabel(HandleRecord::FromLink(node), kMemDirector);
}

void RegisterDirectorPlayerLoopSteps(bool install)
{
    struct Step
    {
        const char* name;
        PlayerLoopStepTable::NativeStepFunction function;
    };
    static const Step kSteps[] = {
        {"EarlyUpdate/DirectorSampleTime", &PlayableGraphManager::DirectorSampleTime},
        {"FixedUpdate/DirectorFixedSampleTime", &PlayableGraphManager::DirectorFixedSampleTime},
        {"FixedUpdate/DirectorFixedUpdate", &PlayableGraphManager::DirectorFixedUpdate},
        {"FixedUpdate/DirectorFixedUpdatePostPhysics", &PlayableGraphManager::DirectorFixedUpdatePostPhysics},
        {"Update/DirectorUpdate", &PlayableGraphManager::DirectorUpdate},
        {"PreLateUpdate/DirectorUpdateAnimationBegin", &PlayableGraphManager::DirectorUpdateAnimationBegin},
        {"PreLateUpdate/DirectorUpdateAnimationEnd", &PlayableGraphManager::DirectorUpdateAnimationEnd},
        {"PreLateUpdate/DirectorDeferredEvaluate", &PlayableGraphManager::DirectorDeferredEvaluate},
        {"PostLateUpdate/DirectorLateUpdate", &PlayableGraphManager::DirectorLateUpdate},
        {"PostLateUpdate/DirectorRenderImage", &PlayableGraphManager::DirectorRenderImage},
    };
    PlayerLoopStepTable& table = GetPlayerLoopStepTable();
    for (const Step& step : kSteps)
        for (int i = 0; i < kPlayerLoopStepCount; ++i)
            if (strcmp(GetPlayerLoopStepName(i), step.name) == 0)
                table.nativeSteps[i] = install ? step.function : nullptr;
    GetPlayerModuleHooks().setPlayableGraphsPaused = install ? &SetGraphsPaused : nullptr;
}

HandleRecord* PlayableGraphManager::TakeHandleRecord(PlayableRecordKind kind, void* target)
{
    AtomicStack& stack = m_FreeRecords[uint32_t(kind) - 1];
    AtomicNode* node = stack.Pop();
    HandleRecord* record = node != nullptr ? HandleRecord::FromLink(node) : NewHandleRecord(kind, 0);
    record->target = target;
    return record;
}

void PlayableGraphManager::ReleaseHandleRecord(HandleRecord* record)
{
    record->header.version += 2;
    record->target = nullptr;
    m_FreeRecords[uint32_t(record->kind) - 1].Push(&record->link);
}

void PlayableGraphManager::QueueCommand(const HPlayableGraph& graph, GraphCommandKind kind)
{
    void* memory = MallocWithLabel(sizeof(GraphCommand), 8, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    GraphCommand* command = new (memory) GraphCommand{};
    command->graph = graph;
    command->kind = kind;
    m_Commands.Push(&command->link);
}

void PlayableGraphManager::ProcessGraphCommands()
{
    if (m_ProcessingCommands)
        return;
    m_ProcessingCommands = true;
    bool listsChanged = false;
    dynamic_array<GraphCommand> commands(kMemTempAlloc);
    for (int32_t round = 0; round < kMaxCommandRounds; ++round)
    {
        commands.clear();
        while (AtomicNode* node = m_Commands.Pop())
        {
            commands.push_back(*reinterpret_cast<GraphCommand*>(node));
            FreeWithLabel(node, kMemTempJobAlloc);
        }
        if (commands.empty())
            break;
        // Popped newest first: walk backwards to run them in queued order.
        for (size_t i = commands.size(); i-- > 0;)
        {
            const GraphCommand& command = commands[i];
            PlayableGraph* graph = PlayableGraph::FromCommandHandle(command.graph);
            if (graph == nullptr)
                continue;
            graph->AdvanceFrameId();
            switch (command.kind)
            {
            case kGraphCommandPlay:
                graph->RemoveFromList();
                PlayableEvaluation::Evaluate(*graph, kEvaluateGraphPlay, 0, 0, false, 0.0, 1.0f);
                graph->AdvanceFrameId();
                m_PlayingGraphs.PushBack(*graph);
                listsChanged = true;
                break;
            case kGraphCommandStop:
                graph->RemoveFromList();
                PlayableEvaluation::Evaluate(*graph, kEvaluateGraphStop, 0, 0, false, 0.0, 1.0f);
                PlayableEvaluation::FlushNotifications(*graph);
                m_StoppedGraphs.PushBack(*graph);
                listsChanged = true;
                break;
            case kGraphCommandDestroy:
                graph->RemoveFromList();
                PlayableEvaluation::Evaluate(*graph, kEvaluateGraphDestroy, 0, 0, false, 0.0, 1.0f);
                PlayableEvaluation::FlushNotifications(*graph);
                graph->DestroyNow();
                listsChanged = true;
                break;
            case kGraphCommandRecheckJobSafety:
                listsChanged = graph->RecheckJobSafety() || listsChanged;
                break;
            case kGraphCommandNotJobSafe:
                graph->SetFlags(kGraphJobSafe, false);
                listsChanged = true;
                break;
            case kGraphCommandDestroyPending:
                graph->DestroyPendingPlayables();
                break;
            }
        }
    }
    if (listsChanged)
        RebuildUpdateLists();
    m_ProcessingCommands = false;
}

void PlayableGraphManager::RebuildUpdateLists()
{
    for (uint32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
    {
        m_JobLists[phase].clear();
        m_MainLists[phase].clear();
        m_OutputCallbacks[phase].clear();
    }
    dynamic_array<OutputUpdateCallbackEntry> callbacks(kMemTempAlloc);
    for (ListElement* e = m_PlayingGraphs.next; e != &m_PlayingGraphs; e = e->next)
    {
        PlayableGraph& graph = *static_cast<PlayableGraph*>(e);
        GraphUpdateEntry entry{};
        entry.time.timeScale = 1.0f;
        entry.graph = &graph;
        (graph.IsJobSafe() ? m_JobLists : m_MainLists)[graph.GetUpdatePhase()].push_back(entry);
        for (PlayableOutput* output : graph.GetOutputs())
        {
            callbacks.clear();
            output->CollectUpdateCallbacks(callbacks);
            for (const OutputUpdateCallbackEntry& pair : callbacks)
            {
                if (pair.phase >= kDirectorPhaseCount)
                    continue;
                dynamic_array<OutputCallbackGroup>& groups = m_OutputCallbacks[pair.phase];
                OutputCallbackGroup* group = nullptr;
                for (OutputCallbackGroup& candidate : groups)
                    if (candidate.callback == pair.callback)
                        group = &candidate;
                if (group == nullptr)
                {
                    groups.push_back(OutputCallbackGroup{pair.callback, dynamic_array<PlayableOutput*>(kMemDynamicArray)});
                    group = &groups.back();
                }
                group->outputs.push_back(output);
            }
        }
    }
}

void PlayableGraphManager::EvaluateEntry(GraphUpdateEntry& entry, bool inJob)
{
    const TimeRecord& time = entry.time;
    PlayableGraph& graph = *entry.graph;
    double dt = 0.0;
    float scale = 1.0f;
    switch (graph.GetTimeUpdateMode())
    {
    case kTimeUpdateUnscaledGameTime: dt = time.realDeltaTime; break;
    case kTimeUpdateGameTime:
        dt = std::fabs(time.timeScale) <= 1.1920929e-7f ? 0.0 : double(time.deltaTime) / double(time.timeScale);
        scale = time.timeScale;
        break;
    case kTimeUpdateDSPClock: dt = time.dspDeltaTime; break;
    default: break;
    }
    const uint64_t clock = graph.GetTimeUpdateMode() == kTimeUpdateDSPClock ? time.smoothedDspPosition : time.wallDspPosition;
    PlayableEvaluation::Evaluate(graph, kEvaluateScheduled, clock, time.sampleRate, inJob, dt, scale);
}

namespace
{
// The job-for-each splits the graphs into worker batches: one job per range of entries, since a
// small graph costs less than a queued job.
struct PhaseJobData
{
    ParallelForRange ranges[kMaxParallelForJobs];
    GraphUpdateEntry* entries;
};
constexpr int64_t kMinGraphsPerJob = 8;
} // namespace

void PlayableGraphManager::EvaluateEntryJob(void* userData, uint32_t index)
{
    PhaseJobData& data = *static_cast<PhaseJobData*>(userData);
    const ParallelForRange& range = data.ranges[index];
    for (int64_t i = range.first; i < range.first + range.count; ++i)
        EvaluateEntry(data.entries[i], true);
}

void PlayableGraphManager::UpdatePhase(uint32_t phase)
{
    const TimeRecord& record = phase <= 1 ? m_FixedTime : m_VariableTime;
    dynamic_array<GraphUpdateEntry>& jobs = m_JobLists[phase];
    if (!jobs.empty())
    {
        for (GraphUpdateEntry& entry : jobs)
            entry.time = record;
        PhaseJobData data;
        data.entries = jobs.data();
        const int jobCount = SetupParallelForJobCount(data.ranges, int64_t(jobs.size()), kMinGraphsPerJob);
        JobFence fence;
        ScheduleJobForEach(fence, &EvaluateEntryJob, &data, uint32_t(jobCount));
        SyncFence(fence);
    }
    for (GraphUpdateEntry& entry : m_MainLists[phase])
    {
        entry.time = record;
        EvaluateEntry(entry, false);
    }
    for (dynamic_array<GraphUpdateEntry>* list : {&m_JobLists[phase], &m_MainLists[phase]})
        for (GraphUpdateEntry& entry : *list)
            for (PlayableOutput* output : entry.graph->GetOutputs())
                output->RefreshIfNeeded();
}

void PlayableGraphManager::RunOutputCallbacks(uint32_t phase)
{
    for (size_t i = 0; i < m_OutputCallbacks[phase].size(); ++i)
    {
        OutputCallbackGroup& group = m_OutputCallbacks[phase][i];
        group.callback(group.outputs.data(), uint32_t(group.outputs.size()), phase);
    }
}

void PlayableGraphManager::AdvanceFrameIds(uint32_t firstPhase, uint32_t lastPhase)
{
    for (uint32_t phase = firstPhase; phase <= lastPhase; ++phase)
    {
        for (GraphUpdateEntry& entry : m_JobLists[phase])
            entry.graph->AdvanceFrameId();
        for (GraphUpdateEntry& entry : m_MainLists[phase])
            entry.graph->AdvanceFrameId();
    }
}

void PlayableGraphManager::SampleTime()
{
    m_ConnectionPool.Refill();
    TimeManager& time = GetTimeManager();
    m_VariableTime.timeScale = time.GetTimeScale();
    m_VariableTime.deltaTime = time.GetDeltaTime();
    m_VariableTime.realDeltaTime = time.GetUnscaledDeltaTime();
    UpdateDspClock(m_VariableTime);
    if (m_RestartTimeRequested)
    {
        m_VariableTime.deltaTime = 0.0f;
        m_VariableTime.realDeltaTime = 0.0f;
        m_VariableTime.timeScale = 1.0f;
        m_RestartTimeRequested = false;
    }
    AdvanceFrameIds(2, 6);
}

void PlayableGraphManager::FixedSampleTime()
{
    TimeManager& time = GetTimeManager();
    m_FixedTime.timeScale = 1.0f;
    m_FixedTime.deltaTime = time.GetFixedDeltaTime();
    m_FixedTime.realDeltaTime = time.GetUnscaledDeltaTime();
    AdvanceFrameIds(0, 1);
}

void PlayableGraphManager::UpdateDspClock(TimeRecord& record)
{
    IDirectorAudioClock* audio = GetDirectorAudioClock();
    if (audio == nullptr)
    {
        ResetTimeRecord(record);
        return;
    }
    if (record.sampleRate == 0)
        record.sampleRate = audio->GetOutputSampleRate();
    if (record.dspBufferSize == 0)
        record.dspBufferSize = audio->GetDSPBufferSize();
    const uint64_t now = audio->GetDSPClock();
    if (record.lastAudioClock == 0)
        record.lastAudioClock = now;
    double w = double(record.sampleRate) * double(record.realDeltaTime);
    AddSamples(record.wallDspPosition, record.wallDspFraction, w);
    const int64_t wallDistance = int64_t(record.wallDspPosition - now);
    if (uint64_t(wallDistance < 0 ? -wallDistance : wallDistance) > 2ull * record.dspBufferSize)
    {
        record.wallDspPosition = now;
        record.wallDspFraction = 0.0;
    }
    if (record.smoothedDspPosition == 0)
    {
        record.smoothedDspPosition = now;
        record.smoothedDspFraction = 0.0;
        record.drift = 0.0;
        w = 0.0;
    }
    if (now != record.lastAudioClock)
        record.drift = record.drift * 0.5 + double(int32_t(uint32_t(now - record.smoothedDspPosition))) * 0.5;
    const double correction = std::fabs(record.drift) > double(record.dspBufferSize / 2) ? record.drift * double(record.realDeltaTime) * 0.5 : 0.0;
    const double advance = std::max(w + correction, 0.0);
    AddSamples(record.smoothedDspPosition, record.smoothedDspFraction, advance);
    record.dspDeltaTime = record.sampleRate != 0 ? float(advance / double(record.sampleRate)) : 0.0f;
    record.lastAudioClock = now;
}

void PlayableGraphManager::ResetTimeRecord(TimeRecord& record)
{
    record.dspDeltaTime = 0.0f;
    record.smoothedDspPosition = 0;
    record.smoothedDspFraction = 0.0;
    record.drift = 0.0;
    record.wallDspPosition = 0;
    record.wallDspFraction = 0.0;
    record.sampleRate = 0;
    record.dspBufferSize = 0;
    record.lastAudioClock = 0;
}

void PlayableGraphManager::EvaluateNow(const HPlayableGraph& handle, double deltaTime)
{
    PlayableGraph* graph = PlayableGraph::FromHandle(handle);
    if (graph == nullptr)
        return;
    if (graph->IsEvaluating())
    {
        ErrorString(kRecursiveEvaluationMessage);
        return;
    }
    graph->AdvanceFrameId();
    const uint64_t clock = graph->GetTimeUpdateMode() == kTimeUpdateDSPClock ? m_VariableTime.smoothedDspPosition : m_VariableTime.wallDspPosition;
    PlayableEvaluation::Evaluate(*graph, kEvaluateManual, clock, m_VariableTime.sampleRate, false, deltaTime, 1.0f);
    for (PlayableOutput* output : graph->GetOutputs())
        output->RefreshIfNeeded();
    dynamic_array<OutputUpdateCallbackEntry> pairs(kMemTempAlloc);
    dynamic_array<std::pair<PlayableOutput*, OutputUpdateCallbackEntry>> all(kMemTempAlloc);
    for (PlayableOutput* output : graph->GetOutputs())
    {
        pairs.clear();
        output->CollectUpdateCallbacks(pairs);
        for (const OutputUpdateCallbackEntry& pair : pairs)
            all.push_back({output, pair});
    }
    dynamic_array<OutputUpdateCallback> done(kMemTempAlloc);
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    for (uint32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
    {
        done.clear();
        for (const auto& [output, pair] : all)
        {
            if (pair.phase != phase || std::find(done.begin(), done.end(), pair.callback) != done.end())
                continue;
            done.push_back(pair.callback);
            outputs.clear();
            for (const auto& [other, otherPair] : all)
                if (otherPair.phase == phase && otherPair.callback == pair.callback)
                    outputs.push_back(other);
            pair.callback(outputs.data(), uint32_t(outputs.size()), phase);
        }
    }
    // A callback may have destroyed the graph.
    graph = PlayableGraph::FromHandle(handle);
    if (graph == nullptr)
        return;
    PlayableEvaluation::FlushNotifications(*graph);
    graph->SetFlags(kGraphDeferredEvaluation, false);
    graph->DestroyPendingPlayables();
    graph->AdvanceFrameId();
}

void PlayableGraphManager::SetPaused(bool paused)
{
    m_Paused = paused;
    for (ListElement* e = m_PlayingGraphs.next; e != &m_PlayingGraphs; e = e->next)
        static_cast<PlayableGraph*>(e)->ForEachPlayable([paused](Playable& node) { node.OnPlayerPause(paused); });
    if (!paused)
    {
        ResetTimeRecord(m_VariableTime);
        ResetTimeRecord(m_FixedTime);
    }
}

void PlayableGraphManager::RequestTimeRestart()
{
    m_RestartTimeRequested = true;
    ResetTimeRecord(m_VariableTime);
    ResetTimeRecord(m_FixedTime);
}

int16_t PlayableGraphManager::GetScriptTableId(ManagedClass* klass)
{
    if (klass == nullptr)
        return -1;
    auto found = m_ScriptClassMap.find(klass);
    if (found != m_ScriptClassMap.end())
        return found->second;
    ManagedClass* behaviour = GetPlayableBehaviourClass();
    ManagedClass* stop = klass;
    while (ManagedClassParent(stop) != nullptr && ManagedClassParent(stop) != behaviour)
        stop = ManagedClassParent(stop);
    stop = ManagedClassParent(stop) == behaviour ? behaviour : stop;
    // Closed generic classes share the table of the class they derive from.
    ManagedClass* key = klass;
    while (key != stop && ManagedClassIsGenericInstance(key) && ManagedClassParent(key) != nullptr)
        key = ManagedClassParent(key);
    found = m_ScriptClassMap.find(key);
    if (found != m_ScriptClassMap.end())
        return found->second;
    ScriptCallbackTable table{};
    bool any = false;
    for (int32_t c = 0; c < kScriptCallbackCount; ++c)
        for (ManagedClass* owner = key; owner != nullptr && owner != stop && table.methods[c] == nullptr; owner = ManagedClassParent(owner))
        {
            table.methods[c] = FindManagedMethodInClass(owner, kScriptCallbackNames[c], -1, kMethodLookupDeclaredOnly);
            any = any || table.methods[c] != nullptr;
        }
    if (!any)
    {
        m_ScriptClassMap[key] = -1;
        return -1;
    }
    m_ScriptTables.push_back(table);
    const int16_t id = int16_t(m_ScriptTableGeneration | (m_ScriptTables.size() << 2));
    m_ScriptClassMap[key] = id;
    return id;
}

const ScriptCallbackTable& PlayableGraphManager::GetScriptTable(int16_t id) const
{
    if (id <= 0 || (id & 3) != m_ScriptTableGeneration)
        return m_NullTable;
    const size_t index = size_t(id >> 2) - 1;
    return index < m_ScriptTables.size() ? m_ScriptTables[index] : m_NullTable;
}

void PlayableGraphManager::ClearScriptTables()
{
    m_ScriptClassMap.clear();
    m_ScriptTables.clear();
    m_ScriptTableGeneration = uint8_t((m_ScriptTableGeneration + 1) & 3);
}

void PlayableGraphManager::RunPhaseStep(uint32_t phase)
{
    ProcessGraphCommands();
    UpdatePhase(phase);
    RunOutputCallbacks(phase);
}

void PlayableGraphManager::DirectorSampleTime() { GetPlayableGraphManager().SampleTime(); }
void PlayableGraphManager::DirectorFixedSampleTime() { GetPlayableGraphManager().FixedSampleTime(); }
void PlayableGraphManager::DirectorFixedUpdate() { GetPlayableGraphManager().RunPhaseStep(0); }
void PlayableGraphManager::DirectorFixedUpdatePostPhysics() { GetPlayableGraphManager().RunPhaseStep(1); }
void PlayableGraphManager::DirectorUpdate() { GetPlayableGraphManager().RunPhaseStep(2); }
void PlayableGraphManager::DirectorUpdateAnimationBegin() { GetPlayableGraphManager().RunPhaseStep(3); }
void PlayableGraphManager::DirectorUpdateAnimationEnd() { GetPlayableGraphManager().RunPhaseStep(4); }

void PlayableGraphManager::DirectorLateUpdate()
{
    PlayableGraphManager& manager = GetPlayableGraphManager();
    manager.RunPhaseStep(5);
    manager.ProcessGraphCommands();
}

void PlayableGraphManager::DirectorRenderImage()
{
    if (!IsNormalFrameUpdate())
        return;
    PlayerGfxDevice* device = GetPlayerGfxDevice();
    if (device == nullptr || !device->IsValidState())
        return;
    GetPlayableGraphManager().RunPhaseStep(6);
}

void PlayableGraphManager::DirectorDeferredEvaluate()
{
    PlayableGraphManager& manager = GetPlayableGraphManager();
    dynamic_array<HPlayableGraph> deferred(kMemTempAlloc);
    deferred.swap(manager.m_DeferredEvaluation);
    for (const HPlayableGraph& handle : deferred)
        if (PlayableGraph* graph = PlayableGraph::FromHandle(handle))
            if ((graph->GetFlags() & kGraphDeferredEvaluation) != 0)
                manager.EvaluateNow(handle, 0.0);
    manager.ProcessGraphCommands();
    dynamic_array<HPlayableGraph> flush(kMemTempAlloc);
    flush.swap(manager.m_NotificationFlush);
    for (const HPlayableGraph& handle : flush)
        if (PlayableGraph* graph = PlayableGraph::FromHandle(handle))
            PlayableEvaluation::FlushNotifications(*graph);
    manager.ProcessGraphCommands();
}
