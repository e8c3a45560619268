// Outputs name a source playable and port; evaluating a graph walks from every output's source
// down through the inputs, advancing and preparing each playing node once per frame id. Output
// kinds consume the result in the update callbacks they register for an update phase; the script
// output runs a second walk that calls the scripts' ProcessFrame.
#pragma once
#include <cstdint>
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/memory/Memory.h"

class PlayableOutput;

enum PlayableOutputKind : uint32_t
{
    kOutputKindAnimation = 0,
    kOutputKindAudio = 1,
    kOutputKindTexture = 2,
    kOutputKindScript = 3,
};

enum EvaluationKind : int32_t
{
    kEvaluateScheduled = 0,
    kEvaluateGraphPlay = 1,
    kEvaluateGraphStop = 2,
    kEvaluateManual = 3,
    kEvaluateGraphDestroy = 4,
};

struct EvaluationInfo
{
    uint64_t frameId;
    double deltaTime;
    double rootTime;
    float timeScale;
    uint64_t clockPosition;
    uint32_t sampleRate;
    System::Object* playerData;
    float effectiveWeight;
    float weight;
    double effectiveParentDelay;
    float effectiveParentSpeed;
    int32_t parentPlayState;
    float effectiveSpeed;
    int32_t effectivePlayState;
    int32_t kind;
    int32_t inJob;
    PlayableOutput* currentOutput;
};

struct VisitContext
{
    EvaluationInfo* info;
    Playable* node;
    Playable* parent;
    int32_t port;
    uint64_t word;
    double delta;
    float weight;
    bool topologyChanged;
};

// What script callbacks receive; the layout is the managed PlayableFrameInfo's.
struct FrameData
{
    enum : uint32_t
    {
        kManual = 1,
        kSeek = 2,
        kLooped = 4,
        kHeld = 8,
        kDelayed = 16,
        kPlaying = 32,
    };
    uint64_t frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    double effectiveParentDelay;
    float effectiveParentSpeed;
    float effectiveSpeed;
    uint32_t flags;
    HPlayableOutput output;
};
static_assert(offsetof(FrameData, effectiveParentSpeed) == 32 && offsetof(FrameData, flags) == 40 && offsetof(FrameData, output) == 48, "managed layout");

typedef void (*OutputUpdateCallback)(PlayableOutput* const* outputs, uint32_t count, uint32_t phase);
struct OutputUpdateCallbackEntry
{
    OutputUpdateCallback callback;
    uint32_t phase;
};

class PlayableOutput
{
public:
    PlayableOutput(PlayableGraph* graph, const char* name);
    virtual ~PlayableOutput();
    PlayableOutput(const PlayableOutput&) = delete;
    PlayableOutput& operator=(const PlayableOutput&) = delete;

    static PlayableOutput* FromHandle(const HPlayableOutput& handle);

    virtual void OnOutputDestroy() {}
    // Null stands for the managed PlayableOutput class.
    virtual ManagedClass* GetOutputScriptType() const { return nullptr; }
    virtual bool IsOfOutputScriptType(ManagedClass* klass) const { return klass == GetOutputScriptType(); }
    virtual PlayableOutputKind GetOutputKind() const = 0;
    virtual void CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list) = 0;
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void OnObjectDestroyed(void*) {}
    virtual void SetSourceOutputPort(int32_t port) { m_SourcePort = port; }
    virtual void RefreshAfterChange() = 0;
    virtual void PrepareOutputEvaluation(EvaluationInfo&) {}

    // The source when its handle is valid and it is not pending destruction.
    Playable* GetSourcePlayable() const;
    int32_t GetSourceOutputPort() const { return m_SourcePort; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    void SetReferenceObject(int32_t instanceID) { m_ReferenceObject = instanceID; }
    int32_t GetReferenceObject() const { return m_ReferenceObject; }
    void SetUserData(System::Object* object);
    System::Object* GetUserData() const;
    uint32_t GetNameHash() const { return m_NameHash; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    HPlayableOutput GetHandle();
    bool NeedsRefresh() const { return m_NeedsRefresh; }
    void SetNeedsRefresh() { m_NeedsRefresh = true; }
    void RefreshIfNeeded();
    void ClearInvalidSource();

    // Notification receivers: objects answering "OnNotify" get the pending notifications.
    void AddNotificationReceiver(System::Object* receiver);
    void ClearNotificationReceivers();
    void PushNotification(const HPlayable& origin, System::Object* notification, System::Object* context);
    void DeliverNotifications();

private:
    friend class PlayableGraph;
    struct PendingNotification
    {
        HPlayable origin;
        uint32_t notification;
        uint32_t context;
    };

    HandleRecord* m_HandleRecord = nullptr;
    PlayableGraph* m_Graph;
    HPlayable m_Source = kNullPlayableHandle;
    float m_Weight = 1.0f;
    uint32_t m_NameHash;
    int32_t m_SourcePort = 0;
    int32_t m_ReferenceObject = 0;
    uint32_t m_UserData = 0;
    bool m_NeedsRefresh = false;
    dynamic_array<PendingNotification> m_PendingNotifications;
    dynamic_array<uint32_t> m_Receivers;
    dynamic_array<void*> m_ReceiverMethods;
};

// An output of the kind, allocated with the director label and linked at the end of the graph's
// outputs.
template<class Output>
Output* CreateGraphOutput(PlayableGraph* graph, const char* name)
{
    Output* output = REDER_NEW(Output, kMemDirector)(graph, name);
    graph->AddOutput(output);
    return output;
}

// The output that scripts create: its update callback runs the scripts' ProcessFrame.
class ScriptPlayableOutput : public PlayableOutput
{
public:
    ScriptPlayableOutput(PlayableGraph* graph, const char* name) : PlayableOutput(graph, name) {}
    static ScriptPlayableOutput* Create(PlayableGraph* graph, const char* name) { return CreateGraphOutput<ScriptPlayableOutput>(graph, name); }

    ManagedClass* GetOutputScriptType() const override;
    bool IsOfOutputScriptType(ManagedClass* klass) const override;
    PlayableOutputKind GetOutputKind() const override { return kOutputKindScript; }
    void CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list) override;
    void RefreshAfterChange() override {}
};

// The walks of one evaluation.
struct PlayableEvaluation
{
    static void Evaluate(PlayableGraph& graph, int32_t kind, uint64_t clockPosition, uint32_t sampleRate, bool inJob, double deltaTime, float timeScale);
    static void EvaluateOutput(PlayableOutput& output, EvaluationInfo& info, int32_t index);
    // One frame's preparation of the tree below root alone (a new frame of its graph), as a
    // graph output would visit it: times advance and every playing node prepares its frame.
    static void PrepareSubtree(Playable& root, double deltaTime);
    static void NotifyPlayState(Playable& node, VisitContext& context);
    static void SendGraphStart(Playable& node);
    static void SendGraphStop(Playable& node);
    // With a context, its delta replaces the evaluation's.
    static FrameData FillFrameData(Playable& node, const EvaluationInfo& info, const VisitContext* context = nullptr);
    static int32_t EffectivePlayState(int32_t parentState, const Playable& node);
    static void FlushNotifications(PlayableGraph& graph);
    // The phase 2 callback of script outputs.
    static void ProcessScriptOutputs(PlayableOutput* const* outputs, uint32_t count, uint32_t phase);
};

// Messages shared by the walks and the manager.
inline constexpr const char* kRecursiveEvaluationMessage = "A PlayableGraph is being directly or indirectly evaluated recursively.";
