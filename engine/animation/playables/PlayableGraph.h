// The graph object: its nodes and outputs, connecting and disconnecting, roots, deferred
// destruction, play and stop. Edits run on the main thread; play, stop, destruction and
// job-safety changes are queued as commands that the PlayableGraphManager runs at its steps.
#pragma once
#include <cstdint>
#include "engine/animation/playables/Playable.h"
#include "engine/core/string/CoreString.h"

class PlayableOutput;

enum PlayableTimeUpdateMode : uint32_t
{
    kTimeUpdateDSPClock = 0,
    kTimeUpdateGameTime = 1,
    kTimeUpdateUnscaledGameTime = 2,
    kTimeUpdateManual = 3,
};

enum PlayableGraphFlags : uint8_t
{
    kGraphPlaying = 1u << 0,
    kGraphDeferredEvaluation = 1u << 1,
    kGraphJobSafe = 1u << 2,
    kGraphRootsOutOfDate = 1u << 3,
    kGraphNotificationsWaiting = 1u << 4,
};

class PlayableGraph : public ListElement
{
public:
    explicit PlayableGraph(const char* name);
    ~PlayableGraph();
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    // Creation and destruction through handles.
    static HPlayableGraph CreateGraph(const char* name);
    static PlayableGraph* FromHandle(const HPlayableGraph& handle);
    // Commands queued before a destruction request still reach the graph until it is gone.
    static PlayableGraph* FromCommandHandle(const HPlayableGraph& handle);
    // Invalidates every outstanding graph handle at once; the graph goes at the next commands.
    static void DestroyGraph(const HPlayableGraph& handle);

    // A node of the kind, with a payload area when a descriptor is given; subclasses construct
    // through CreatePlayableOfType.
    Playable* CreatePlayable(PlayableKind kind, const PlayableTypeDescriptor* descriptor = nullptr);
    template<class T, class... Args>
    T* CreatePlayableOfType(Args&&... args);
    // Links a node constructed in memory from AllocatePlayableMemory.
    void AddPlayable(Playable* playable, const PlayableTypeDescriptor* descriptor);
    static void* AllocatePlayableMemory(size_t size, const PlayableTypeDescriptor* descriptor);

    static bool Connect(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort);
    static void Disconnect(Playable* destination, int32_t inputIndex);
    static void DisconnectAllInputs(Playable* node);
    static void DisconnectFromConsumers(Playable* node);
    static int32_t FindInputIndex(const Playable* node, const Playable* input);

    void DestroyPlayable(const HPlayable& handle);
    void DestroySubgraph(const HPlayable& handle);
    // Command 5: destroys the nodes marked for destruction.
    void DestroyPendingPlayables();

    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetTimeUpdateMode(PlayableTimeUpdateMode mode);
    PlayableTimeUpdateMode GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    void SetUpdatePhase(uint32_t phase);
    uint32_t GetUpdatePhase() const { return m_UpdatePhase; }

    uint32_t GetPlayableCount() const { return m_PlayableCount; }
    int32_t GetRootPlayableCount();
    HPlayable GetRootPlayable(int32_t index);
    void SetResolver(System::Object* resolver);
    System::Object* GetResolver() const;

    // Job safety: nodes with script objects must be evaluated on the main thread.
    bool IsJobSafe() const { return (m_Flags & kGraphJobSafe) != 0; }
    void MarkNotJobSafe();
    void RequestJobSafetyCheck();
    // Recomputes the job-safe bit from the nodes; answers whether it changed.
    bool RecheckJobSafety();

    HPlayableGraph GetHandle();
    uint64_t GetFrameId() const { return m_FrameId; }
    void AdvanceFrameId() { ++m_FrameId; }
    uint8_t GetFlags() const { return m_Flags; }
    void SetFlags(uint8_t flags, bool on) { m_Flags = on ? uint8_t(m_Flags | flags) : uint8_t(m_Flags & ~flags); }
    bool IsEvaluating() const { return m_Evaluating; }
    void SetEvaluating(bool evaluating) { m_Evaluating = evaluating; }
    double GetLastDeltaTime() const { return m_LastDeltaTime; }
    float GetLastTimeScale() const { return m_LastTimeScale; }
    const core::string& GetName() const { return m_Name; }
    void MarkRootsOutOfDate() { m_Flags |= kGraphRootsOutOfDate; }

    // Nodes in creation order.
    template<class F>
    void ForEachPlayable(F&& function)
    {
        for (ListElement* e = m_Playables.next; e != &m_Playables;)
        {
            ListElement* next = e->next;
            function(*static_cast<Playable*>(e));
            e = next;
        }
    }
    dynamic_array<PlayableOutput*>& GetOutputs() { return m_Outputs; }
    void AddOutput(PlayableOutput* output) { m_Outputs.push_back(output); }
    void DestroyOutput(PlayableOutput* output);

    // Command 2: the last evaluation, then every node, output and the graph itself.
    void DestroyNow();

private:
    friend struct PlayableEvaluation;
    friend class PlayableGraphManager;

    void MarkForDestroy(Playable* node);
    void UpdateRootPlayables();
    void DestroyPlayableNow(Playable* node);
    void QueueDestroyPendingIfFirst(bool wasEmpty);

    HandleRecord* m_HandleRecord = nullptr;
    PlayableTimeUpdateMode m_TimeUpdateMode = kTimeUpdateDSPClock;
    uint64_t m_FrameId = 0xdeadbeef;
    uint32_t m_UpdatePhase = 2;
    uint32_t m_PlayableCount = 0;
    double m_LastDeltaTime = 0.0;
    float m_LastTimeScale = 1.0f;
    ListHead m_Playables;
    dynamic_array<HPlayable> m_PendingDestruction;
    dynamic_array<PlayableOutput*> m_Outputs;
    dynamic_array<HPlayable> m_RootPlayables;
    uint8_t m_Flags = kGraphJobSafe | kGraphRootsOutOfDate;
    uint32_t m_Resolver = 0;
    bool m_Evaluating = false;
    bool m_DestroyRequested = false;
    core::string m_Name;
};

template<class T, class... Args>
T* PlayableGraph::CreatePlayableOfType(Args&&... args)
{
    T* playable = new (AllocatePlayableMemory(sizeof(T), nullptr)) T(static_cast<Args&&>(args)...);
    AddPlayable(playable, nullptr);
    return playable;
}
