// Script classes of the managed API's tests ("ApiTests.dll") and the engine's side of the internal
// calls that the API makes, as recorders.
#pragma once
#include <string>
#include <vector>
#include "api/core/AttributeHelperEngine.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayableAsset.h"
#include "api/core/PlayerConnection.h"
#include "api/core/ScriptLogger.h"
#include "api/core/Object.h"
#include "engine/core/time/Clock.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace ApiTests
{
// A wrapper resolves its internal call once, so fixtures that answer one call differently all
// enter this forwarder and swap only the answer it forwards to.
template<class Call, class F = typename Call::Function>
struct AnsweredInternalCall;
template<class Call, class R, class... A>
struct AnsweredInternalCall<Call, R(A...)>
{
    static inline R (*answer)(A...) = nullptr;
    static R Forward(A... arguments) { return answer(arguments...); }
    static void Enter(R (*function)(A...))
    {
        answer = function;
        EnterInternalCall<R(A...)>(Call::kName, &Forward);
    }
};

class Caller : public System::Object
{
    REDER_CLASS(Caller, System::Object);
    // Asks StackTraceUtility for the stack through the runtime, as the engine does.
    static Ref<System::String> Trace(int32_t depth);
};

class Walker : public RederEngine::Object
{
    REDER_CLASS(Walker, RederEngine::Object);
};
class SingleWalker : public Walker
{
    REDER_CLASS(SingleWalker, Walker);
};
class EditorWalker : public SingleWalker
{
    REDER_CLASS(EditorWalker, SingleWalker);
};

// Scripts that need other components, one level and two levels under MonoBehaviour.
class Mover : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Mover, RederEngine::MonoBehaviour);
};
class Climber : public Mover
{
    REDER_CLASS(Climber, Mover);
};

// A readable, seekable stream that answers every read with a set count and counts its calls.
class CountingStream final : public System::IO::Stream
{
    REDER_CLASS(CountingStream, System::IO::Stream);
    bool get_CanRead() override { return true; }
    bool get_CanSeek() override { return true; }
    bool get_CanWrite() override { return false; }
    int64_t get_Length() override { return 1234; }
    int64_t get_Position() override { return 0; }
    void set_Position(int64_t) override {}
    int64_t Seek(int64_t offset, System::IO::SeekOrigin) override { return offset; }
    void SetLength(int64_t) override {}
    int32_t Read(const Ref<System::Array<uint8_t>>&, int32_t, int32_t) override
    {
        ++calls;
        return answer;
    }
    void Write(const Ref<System::Array<uint8_t>>&, int32_t, int32_t) override {}
    void Flush() override {}

    int32_t answer;
    int32_t calls;
};

// The player connection's native side as a recorder: what was registered, unregistered, polled.
class RecordingConnection final : public System::Object, public RederEngine::Networking::PlayerConnection::INativeConnection
{
    REDER_CLASS(RecordingConnection, System::Object);
    void Initialize() override { ++initializes; }
    void DisconnectAll() override {}
    void SendMessage(System::Guid, Ref<System::Array<uint8_t>>, int32_t) override { ++sends; }
    bool TrySendMessage(System::Guid, Ref<System::Array<uint8_t>>, int32_t) override { return false; }
    // Each poll takes a millisecond of waitClock (when set); a message for deliverGuid arrives at
    // poll deliverAtPoll; past 1000 polls the wait never ends, which fails the test.
    void Poll() override;
    void RegisterInternal(System::Guid) override { ++registers; }
    void UnregisterInternal(System::Guid) override { ++unregisters; }
    bool IsConnected() override { return false; }

    int32_t initializes;
    int32_t sends;
    int32_t polls;
    int32_t registers;
    int32_t unregisters;
    ManualClock* waitClock;
    int32_t deliverAtPoll;
    Ref<System::String> deliverGuid;
};

// An engine object whose methods events call; each call appends to `heard`.
class Listener : public RederEngine::Object
{
    REDER_CLASS(Listener, RederEngine::Object);
    void Ping() { heard().push_back("ping"); }
    void TakeInt(int32_t value) { heard().push_back("int " + std::to_string(value)); }
    void TakeString(Ref<System::String> value) { heard().push_back("string " + (value.Get() ? value->ToUtf8() : std::string("null"))); }
    void TakeObject(Ref<RederEngine::Object> value) { heard().push_back(value.Get() ? "object" : "object null"); }
    void TakeSingleWalker(Ref<SingleWalker> value) { heard().push_back(value.Get() ? "walker" : "walker null"); }
    void Fail();
    static void Shared() { heard().push_back("static"); }
    static std::vector<std::string>& heard();

private:
    void Quiet() { heard().push_back("quiet"); }
    friend class ManagedClassDescriber<Listener>;
};

// A behaviour whose members SetupCoroutine calls by name.
class Behaviour : public System::Object
{
    REDER_CLASS(Behaviour, System::Object);
    void Wake() { calls++; }
    void Count(int32_t amount) { calls += amount; }
    void Greet(Ref<Walker>) { calls += 1000; }
    static void Shared() {}
    int32_t calls;

private:
    void Hidden() { calls += 100; }
    friend class ManagedClassDescriber<Behaviour>;
};

// Counts down from its start, one step per MoveNext.
class Countdown final : public System::Object, public System::Collections::IEnumerator
{
    REDER_CLASS(Countdown, System::Object);
    bool MoveNext() override { return left-- > 0; }
    Ref<System::Object> get_Current() override { return nullptr; }
    void Reset() override {}
    int32_t left;
};

// Delegate types and the methods they are made from at run time.
class ScoreHandler final : public DelegateOf<ScoreHandler, int32_t(int32_t)>
{
    REDER_CLASS(ScoreHandler, System::MulticastDelegate);
};
class LabelHandler final : public DelegateOf<LabelHandler, Ref<System::String>(Ref<System::String>)>
{
    REDER_CLASS(LabelHandler, System::MulticastDelegate);
};
class Scorer final : public System::Object
{
    REDER_CLASS(Scorer, System::Object);
    int32_t Add(int32_t amount) { return total += amount; }
    static int32_t Twice(int32_t value) { return value * 2; }
    static Ref<System::String> Shout(Ref<System::String> text);
    static int32_t Refuse(int32_t value);
    static float Halve(float value) { return value / 2; }
    int32_t total;
};

// A playable asset whose playable is version 6 of the graph's record; its duration is the default.
class StepAsset final : public RederEngine::Playables::PlayableAsset
{
    REDER_CLASS(StepAsset, RederEngine::Playables::PlayableAsset);
    RederEngine::Playables::Playable CreatePlayable(RederEngine::Playables::PlayableGraph graph, Ref<RederEngine::GameObject>) override
    {
        return RederEngine::Playables::Playable(RederEngine::Playables::PlayableHandle{graph.m_Handle, 6});
    }
};

class StepBehaviour final : public RederEngine::Playables::PlayableBehaviour
{
    REDER_CLASS(StepBehaviour, RederEngine::Playables::PlayableBehaviour);
    int32_t steps;
    Ref<System::String> label;
};

// An object that gives its own bytes to ObjectSerializer: always the one byte 42.
class IPackedBytes
{
    REDER_INTERFACE(IPackedBytes);
    virtual Ref<System::Array<uint8_t>> ToBytes() = 0;
};
class PackedScore final : public System::Object, public IPackedBytes
{
    REDER_CLASS(PackedScore, System::Object);
    Ref<System::Array<uint8_t>> ToBytes() override
    {
        Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(1);
        (*bytes)[0] = 42;
        return bytes;
    }
};

// Records what a logger hands on: "type|format|arg0|arg1..." or "exception|message".
class RecordingHandler final : public System::Object, public RederEngine::ILogMessageHandler
{
    REDER_CLASS(RecordingHandler, System::Object);
    void LogFormat(RederEngine::LogType logType, Ref<RederEngine::Object> context, Ref<System::String> format,
                   Ref<System::Array<System::Object>> args) override;
    void LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context) override;
    static std::vector<std::string>& entries();
};

// Whether the action raises an exception of exactly class E.
template<class E, class F>
bool RaisesExactly(F&& action)
{
    try
    {
        action();
    }
    catch (const ThrownException& thrown)
    {
        return thrown.GetException()->GetManagedClass() == E::ClassOf();
    }
    return false;
}

// Enumerations narrower and wider than 32 bits.
enum class SmallFlag : uint8_t
{
    Off = 0,
    On = 1,
};
enum class WideMask : int64_t
{
    Low = 1,
    High = int64_t(1) << 40,
};

// What the engine side of the internal calls received.
struct EngineSide
{
    static inline std::vector<std::string> loggedExceptions;
    static inline std::vector<std::string> reports;
    // Internal_Log entries: "type|text".
    static inline std::vector<std::string> logEntries;
    static inline System::Object* lastLogContext = nullptr;
    static inline std::vector<std::string> consolePrints;
    // The scriptable objects whose constructor asked for a native object.
    static inline std::vector<System::Object*> createdScriptableObjects;
    static void Reset();
    static void Install();
};
} // namespace ApiTests

REDER_VALUE_TYPE(ApiTests::SmallFlag);
REDER_VALUE_TYPE(ApiTests::WideMask);

void RegisterApiTestAssembly(ManagedAssemblyBuilder& assembly);
inline constexpr ManagedAssemblyEntry kApiTestAssembly = {"ApiTests.dll", &RegisterApiTestAssembly};
