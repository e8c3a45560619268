// The owner of every playable graph. It runs the queued graph commands, keeps per-phase lists of
// the playing graphs, samples the clocks once per frame and once per fixed step, evaluates the
// graphs of a phase (in worker jobs where none of their nodes has a script object) and then runs
// the update callbacks the outputs registered for the phase. Ten player-loop steps drive it.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/core/threads/AtomicStack.h"

inline constexpr uint32_t kDirectorPhaseCount = 7;

// The DSP clock of the audio module; the audio module installs it when it loads and clears it when
// it unloads. Without one, DSP-clock graphs advance by 0.
class IDirectorAudioClock
{
public:
    virtual ~IDirectorAudioClock() = default;
    virtual uint64_t GetDSPClock() = 0;          // samples
    virtual uint32_t GetOutputSampleRate() = 0;
    virtual uint32_t GetDSPBufferSize() = 0;     // samples per block
};
void SetDirectorAudioClock(IDirectorAudioClock* clock);
IDirectorAudioClock* GetDirectorAudioClock();

struct TimeRecord
{
    float timeScale;
    float deltaTime;
    float realDeltaTime;
    float dspDeltaTime;
    uint64_t smoothedDspPosition;
    double smoothedDspFraction;
    double drift;
    uint64_t wallDspPosition;
    double wallDspFraction;
    uint32_t sampleRate;
    uint32_t dspBufferSize;
    uint64_t lastAudioClock;
};

struct GraphUpdateEntry
{
    TimeRecord time;
    PlayableGraph* graph;
};

struct OutputCallbackGroup
{
    OutputUpdateCallback callback;
    dynamic_array<PlayableOutput*> outputs;
};

enum GraphCommandKind : uint32_t
{
    kGraphCommandPlay = 0,
    kGraphCommandStop = 1,
    kGraphCommandDestroy = 2,
    kGraphCommandRecheckJobSafety = 3,
    kGraphCommandNotJobSafe = 4,
    kGraphCommandDestroyPending = 5,
};

// Connection records in five size classes; class k reserves 4 << k inputs and outputs.
class ConnectionPool
{
public:
    static constexpr int32_t kClassCount = 5;
    ConnectionPool();
    ~ConnectionPool();
    PlayableConnections* Take(int32_t sizeClass);
    void Release(PlayableConnections* record);
    // When an input is about to be appended and the count plus one reaches the capacity.
    PlayableConnections* Grow(PlayableConnections* record);
    void Refill();
    int32_t GetAllocatedCount(int32_t sizeClass) const { return m_Allocated[sizeClass].load(); }
    int32_t GetInUseCount(int32_t sizeClass) const { return m_InUse[sizeClass].load(); }

private:
    PlayableConnections* Allocate(int32_t sizeClass);

    AtomicStack m_Free[kClassCount];
    std::atomic<int32_t> m_Allocated[kClassCount];
    std::atomic<int32_t> m_InUse[kClassCount];
    std::atomic<int32_t> m_NeedsRefill{0};
    float m_RefillFactor = 1.0f;
};

class PlayableGraphManager
{
public:
    PlayableGraphManager();
    ~PlayableGraphManager();
    PlayableGraphManager(const PlayableGraphManager&) = delete;
    PlayableGraphManager& operator=(const PlayableGraphManager&) = delete;

    // Handle records: taken when an object first asks for its handle, invalidated and returned
    // when it goes away.
    HandleRecord* TakeHandleRecord(PlayableRecordKind kind, void* target);
    // Version + 2, target cleared, record back on its stack.
    void ReleaseHandleRecord(HandleRecord* record);
    ConnectionPool& GetConnectionPool() { return m_ConnectionPool; }

    void QueueCommand(const HPlayableGraph& graph, GraphCommandKind kind);
    void ProcessGraphCommands();
    void RebuildUpdateLists();
    void UpdatePhase(uint32_t phase);
    void RunOutputCallbacks(uint32_t phase);
    void SampleTime();
    void FixedSampleTime();
    void UpdateDspClock(TimeRecord& record);
    static void ResetTimeRecord(TimeRecord& record);
    // Synchronous manual evaluation (the director's evaluate).
    void EvaluateNow(const HPlayableGraph& graph, double deltaTime);
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    void RequestTimeRestart();

    // Script callback tables.
    int16_t GetScriptTableId(ManagedClass* klass);
    const ScriptCallbackTable& GetScriptTable(int16_t id) const;
    void ClearScriptTables();
    uint32_t GetScriptTableCount() const { return m_ScriptTables.size(); }

    void LinkPlaying(PlayableGraph& graph) { m_PlayingGraphs.PushBack(graph); }
    void LinkStopped(PlayableGraph& graph) { m_StoppedGraphs.PushBack(graph); }
    TimeRecord& GetVariableTime() { return m_VariableTime; }
    TimeRecord& GetFixedTime() { return m_FixedTime; }
    const dynamic_array<GraphUpdateEntry>& GetJobList(uint32_t phase) const { return m_JobLists[phase]; }
    const dynamic_array<GraphUpdateEntry>& GetMainList(uint32_t phase) const { return m_MainLists[phase]; }
    dynamic_array<HPlayableGraph>& GetDeferredEvaluationList() { return m_DeferredEvaluation; }
    dynamic_array<HPlayableGraph>& GetNotificationFlushList() { return m_NotificationFlush; }

    // The step functions, installed in the player loop's native step table.
    static void DirectorSampleTime();
    static void DirectorFixedSampleTime();
    static void DirectorFixedUpdate();
    static void DirectorFixedUpdatePostPhysics();
    static void DirectorUpdate();
    static void DirectorUpdateAnimationBegin();
    static void DirectorUpdateAnimationEnd();
    static void DirectorDeferredEvaluate();
    static void DirectorLateUpdate();
    static void DirectorRenderImage();

private:
    struct GraphCommand
    {
        AtomicNode link;
        HPlayableGraph graph;
        GraphCommandKind kind;
    };
    void RunPhaseStep(uint32_t phase);
    void AdvanceFrameIds(uint32_t firstPhase, uint32_t lastPhase);
    static void EvaluateEntry(GraphUpdateEntry& entry, bool inJob);
    static void EvaluateEntryJob(void* userData, uint32_t index);

    TimeRecord m_VariableTime{};
    TimeRecord m_FixedTime{};
    dynamic_array<GraphUpdateEntry> m_JobLists[kDirectorPhaseCount];
    dynamic_array<GraphUpdateEntry> m_MainLists[kDirectorPhaseCount];
    dynamic_array<OutputCallbackGroup> m_OutputCallbacks[kDirectorPhaseCount];
    std::map<ManagedClass*, int16_t> m_ScriptClassMap;
    dynamic_array<ScriptCallbackTable> m_ScriptTables{kMemDirector};
    ListHead m_PlayingGraphs;
    ListHead m_StoppedGraphs;
    dynamic_array<HPlayableGraph> m_NotificationFlush{kMemDirector};
    dynamic_array<HPlayableGraph> m_DeferredEvaluation{kMemDirector};
    ScriptCallbackTable m_NullTable{};
    uint8_t m_ScriptTableGeneration = 0;
    bool m_Paused = false;
    bool m_ProcessingCommands = false;
    bool m_RestartTimeRequested = false;
    ConnectionPool m_ConnectionPool;
    AtomicStack m_Commands;
    AtomicStack m_FreeRecords[3];
};

// The process-wide manager, created at run-time initialisation (or on first use).
PlayableGraphManager& GetPlayableGraphManager();
// The player's start-up: makes sure the manager exists and its steps are installed.
void InitializeDirectorModule();
// Installs the ten Director steps in the player loop's native step table (null clears them).
void RegisterDirectorPlayerLoopSteps(bool install);
