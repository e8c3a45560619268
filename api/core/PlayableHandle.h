// RederEngine.Playables.PlayableHandle and PlayableOutputHandle: a script's view of one node or
// output of a native playable graph, a record pointer and the record's version when the handle
// was made. Equality and hashing are the two fields; only the native graph knows validity.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
class Object;
}

namespace RederEngine::Playables
{
struct PlayableGraph;

struct PlayableHandle
{
    void* m_Handle;
    uint32_t m_Version;

    struct Statics;

    static ManagedClass* ClassOf() { return Boxed<PlayableHandle>::ClassOf(); }

    static PlayableHandle get_Null();
    static bool CompareVersion(PlayableHandle lhs, PlayableHandle rhs) { return lhs.m_Handle == rhs.m_Handle && lhs.m_Version == rhs.m_Version; }
    static bool OperatorEquals(PlayableHandle x, PlayableHandle y) { return CompareVersion(x, y); }
    bool Equals(PlayableHandle other) const { return CompareVersion(*this, other); }
    bool Equals(Ref<System::Object> other) const;
    int32_t GetHashCode() const { return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_Handle)) ^ m_Version); }

    bool IsValid() const;
    Ref<System::Type> GetPlayableType() const;
    void SetScriptInstance(Ref<System::Object> scriptInstance) const;
    Ref<System::Object> GetScriptInstance() const;
    int32_t GetPlayState() const;
    void Play() const;
    void Pause() const;
    void SetSpeed(double value) const;
    double GetTime() const;
    void SetTime(double value) const;
    double GetDuration() const;
    void SetDuration(double value) const;
    double GetPreviousTime() const;
    void SetPropagateSetTime(bool value) const;
    void SetTraversalMode(int32_t mode) const;
    PlayableGraph GetGraph() const;
    int32_t GetInputCount() const;
    void SetInputCount(int32_t value) const;
    // No bounds check: the native graph answers for any index.
    PlayableHandle GetInputHandle(int32_t index) const;
    PlayableHandle GetInput(int32_t inputPort) const { return GetInputHandle(inputPort); }
    void SetInputWeight(PlayableHandle input, float weight) const;
    // IndexOutOfRangeException outside 0..input count - 1.
    bool SetInputWeight(int32_t inputIndex, float weight) const;
    float GetInputWeight(int32_t inputIndex) const;
    void SetInputWeightFromIndex(int32_t index, float weight) const;
    float GetInputWeightFromIndex(int32_t index) const;
    // -1 passes only with acceptAny.
    void CheckInputBounds(int32_t inputIndex) const { CheckInputBounds(inputIndex, false); }
    void CheckInputBounds(int32_t inputIndex, bool acceptAny) const;
};

struct PlayableOutputHandle
{
    void* m_Handle;
    uint32_t m_Version;

    struct Statics;

    static ManagedClass* ClassOf() { return Boxed<PlayableOutputHandle>::ClassOf(); }

    static PlayableOutputHandle get_Null();
    static bool CompareVersion(PlayableOutputHandle lhs, PlayableOutputHandle rhs) { return lhs.m_Handle == rhs.m_Handle && lhs.m_Version == rhs.m_Version; }
    static bool OperatorEquals(PlayableOutputHandle x, PlayableOutputHandle y) { return CompareVersion(x, y); }
    bool Equals(PlayableOutputHandle other) const { return CompareVersion(*this, other); }
    bool Equals(Ref<System::Object> other) const;
    int32_t GetHashCode() const { return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_Handle)) ^ m_Version); }

    bool IsValid() const;
    Ref<System::Type> GetPlayableOutputType() const;
    void SetReferenceObject(Ref<RederEngine::Object> target) const;
    PlayableHandle GetSourcePlayable() const;
    void SetSourcePlayable(PlayableHandle target) const;
    int32_t GetSourceOutputPort() const;
    void SetSourceOutputPort(int32_t port) const;
    void SetWeight(float weight) const;
};

// The null handles, all zero.
struct PlayableHandle::Statics
{
    PlayableHandle m_Null;
    static void cctor(Statics& statics) { statics.m_Null = PlayableHandle{}; }
};

struct PlayableOutputHandle::Statics
{
    PlayableOutputHandle m_Null;
    static void cctor(Statics& statics) { statics.m_Null = PlayableOutputHandle{}; }
};
} // namespace RederEngine::Playables

REDER_VALUE_TYPE(RederEngine::Playables::PlayableHandle);
REDER_VALUE_TYPE(RederEngine::Playables::PlayableOutputHandle);
