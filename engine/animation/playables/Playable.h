// One node of a playable graph: a local time that advances while it plays, an optional start
// delay, a speed, a duration with a wrap rule, weighted input ports and output ports. Subclasses
// (animation, audio) override the virtual hooks; script playables carry a script object whose
// callbacks the graph calls.
#pragma once
#include <cfloat>
#include <cstdint>
#include "engine/animation/playables/PlayableHandles.h"
#include "engine/core/containers/DynamicArray.h"

class IAnimatedPropertyEvaluator;
class Object;
class Playable;
class PlayableGraph;
struct ManagedClass;
struct VisitContext;
struct EvaluationInfo;
namespace System { class Object; class Exception; }

enum PlayState : int32_t
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1,
    kPlayStateDelayed = 2,
};

enum TimeWrapMode : uint32_t
{
    kWrapHold = 0,
    kWrapLoop = 1,
    kWrapNone = 2,
};

enum PlayableTraversalMode : int32_t
{
    kTraversalMix = 0,
    kTraversalPassthrough = 1,
};

enum PlayableKind : uint32_t
{
    kPlayableKindAnimation = 0,
    kPlayableKindAudio = 1,
    kPlayableKindGeneric = 3,
};

enum PlayableFlags : uint32_t
{
    kPlayableDestroyPending = 1u << 0,
    kPlayableTimeWasSet = 1u << 1,
    kPlayablePropagateSetTime = 1u << 2,
    kPlayableGraphStartSent = 1u << 3,
    kPlayableGraphStopSent = 1u << 4,
    kPlayableDone = 1u << 5,
    kPlayableTimeAdvanced = 1u << 6,
    kPlayableTopologyChanged = 1u << 7,
    kPlayableLooped = 1u << 8,
    kPlayableHeld = 1u << 9,
    kPlayablePassthrough = 1u << 10,
};

// Script restriction bits.
enum : uint32_t
{
    kPlayableInputsLocked = 1u << 0,
    kPlayableWeightsLocked = 1u << 1,
};

struct PlayableInput
{
    float weight;
    Playable* source;   // null: unconnected
    int32_t sourcePort; // -1: none
};

// Pooled record of one node's ports (see ConnectionPool).
struct PlayableConnections
{
    AtomicNode link; // first: the pool's free stacks hold the record by it
    dynamic_array<PlayableInput> inputs;
    dynamic_array<Playable*> outputs; // the consumer of each output port, null when unconnected
    int32_t sizeClass;
};

// Payload area placed right after a node in its allocation.
struct PlayableTypeDescriptor
{
    uint32_t payloadSize;
};

class Playable : public ListElement
{
public:
    explicit Playable(PlayableKind kind);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    // The live node of a valid playable handle; null otherwise.
    static Playable* FromHandle(const HPlayable& handle)
    {
        return static_cast<Playable*>(HandleTargetOfKind(handle, PlayableRecordKind::kPlayable));
    }

    virtual bool CanEvaluateInJob() const { return m_ScriptTableId == 0; }
    // A negative count is refused with "Playable Input Count cannot be a negative number.": as an
    // argument exception when the caller takes one, else logged.
    virtual void SetInputCount(int32_t count, System::Exception** exception = nullptr);
    virtual void SetOutputCount(int32_t count, System::Exception** exception = nullptr);
    virtual void SetInputWeight(int32_t index, float weight);
    virtual float GetInputWeight(int32_t index) const;
    virtual void PrepareData(VisitContext& context);
    virtual void PrepareFrame(VisitContext& context);
    virtual void SetLeadTime(float leadTime);
    virtual float GetLeadTime() const { return m_LeadTime; }
    virtual void SetTime(double time);
    virtual double GetTime() const { return m_Time; }
    virtual void* GetPlayedAsset() const { return nullptr; }
    virtual void BroadcastToInputs(int32_t a, int32_t b);
    virtual void ProcessFrame(int32_t port, EvaluationInfo& info, uint64_t word);
    // The managed class of the script object; null stands for the managed Playable class.
    virtual ManagedClass* GetScriptType() const;
    virtual bool IsOfScriptType(ManagedClass* klass) const { return klass == GetScriptType(); }
    virtual void OnPlayerPause(bool) {}
    virtual void* GetPayload() { return this + 1; }
    virtual void OnPlayStateNotified(int32_t) {}
    virtual void Cleanup();
    virtual void AdvanceTime(double deltaTime);
    virtual bool ConnectInput(Playable* source, int32_t inputPort, int32_t sourcePort);
    virtual bool ConnectOutput(Playable* consumer, int32_t port);
    virtual void DisconnectInput(int32_t index);
    virtual void DisconnectOutput(int32_t index);

    void Play() { m_PlayState = kPlayStatePlaying; m_Delay = 0.0; }
    void Pause() { m_PlayState = kPlayStatePaused; m_Delay = 0.0; }
    int32_t GetPlayState() const { return m_Delay > 0.0 ? kPlayStateDelayed : m_PlayState; }
    void SetSpeed(double speed) { m_Speed = speed; }
    double GetSpeed() const { return m_Speed; }
    void SetDuration(double duration) { m_Duration = duration; }
    double GetDuration() const { return m_Duration; }
    double GetPreviousTime() const { return m_PreviousTime; }
    void SetDelay(double delay) { m_Delay = delay; }
    double GetDelay() const { return m_Delay; }
    void SetTimeWrapMode(TimeWrapMode mode) { m_WrapMode = mode; }
    TimeWrapMode GetTimeWrapMode() const { return m_WrapMode; }
    void SetPropagateSetTime(bool propagate);
    void SetTraversalMode(int32_t mode);
    bool IsPassthrough() const { return (m_Flags & kPlayablePassthrough) != 0; }
    HPlayable GetHandle();
    int32_t GetInputCount() const { return int32_t(m_Connections->inputs.size()); }
    int32_t GetOutputCount() const { return int32_t(m_Connections->outputs.size()); }
    // The source of input i, null when i is out of range or unconnected.
    Playable* GetInput(int32_t index) const;
    const PlayableInput& GetInputEntry(int32_t index) const { return m_Connections->inputs[index]; }
    Playable* GetOutput(int32_t index) const { return m_Connections->outputs[index]; }
    const PlayableConnections& GetConnections() const { return *m_Connections; }

    PlayableKind GetKind() const { return m_Kind; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    uint32_t GetScriptRestrictions() const { return m_ScriptRestrictions; }
    void SetScriptRestrictions(uint32_t restrictions) { m_ScriptRestrictions = restrictions; }
    bool IsPendingDestruction() const { return (m_Flags & kPlayableDestroyPending) != 0; }

    // Script object (a strong handle; 0 for none) and its callback table id.
    uint32_t GetScriptObjectHandle() const { return m_ScriptObject; }
    System::Object* GetScriptObject() const;
    int16_t GetStoredScriptTableId() const { return m_ScriptTableId; }
    // The clip whose curves animate the script object's fields before each PrepareFrame (null
    // drops it); without a script object or the animation module there is nothing to animate.
    void SetAnimatedProperties(Object* clip);
    bool HasAnimatedProperties() const { return m_AnimatedProperties != nullptr; }
    // The evaluation frame in which the node was last prepared.
    int64_t GetLastVisitedFrame() const { return m_LastVisitedFrame; }
    void SetLastVisitedFrame(int64_t frame) { m_LastVisitedFrame = frame; }

private:
    void ReleaseAnimatedProperties();
    friend class PlayableGraph;
    friend struct PlayableEvaluation;
    friend struct ScriptPlayables;

    PlayableConnections* m_Connections;
    IAnimatedPropertyEvaluator* m_AnimatedProperties = nullptr;
    int64_t m_LastVisitedFrame = -1;
    double m_Delay = 0.0;
    double m_Time = 0.0;
    double m_PreviousTime = 0.0;
    double m_Duration = DBL_MAX;
    double m_Speed = 1.0;
    float m_LeadTime = 0.0f;
    int32_t m_PlayState = kPlayStatePlaying;
    int8_t m_LastNotifiedEffectiveState = -1;
    int8_t m_LastNotifiedState = -1;
    PlayableKind m_Kind;
    HandleRecord* m_HandleRecord = nullptr;
    int16_t m_ScriptTableId = 0;
    uint32_t m_ScriptObject = 0;
    uint32_t m_ScriptRestrictions = 0;
    const PlayableTypeDescriptor* m_Descriptor = nullptr;
    PlayableGraph* m_Graph = nullptr;
    uint32_t m_Flags = kPlayableTopologyChanged;
    TimeWrapMode m_WrapMode = kWrapNone;
};

// The wrap rule of one advance (loop, hold, or unchanged for any other mode).
double WrapTime(uint32_t mode, double time, double deltaTime, double duration);
