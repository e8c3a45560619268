// PlayTelemetryRecorder: records one run of a level into a telemetry recording: the level and the
// screen at the start, then every tenth of a second the frame rate, the hero's body and the
// camera (each only when it changed noticeably), every touch phase that matters and the primary
// mouse button, and the level's character events. Finish ends the recording, which goes to the
// recorder's sink (the network client uploads it).
#pragma once
#include <vector>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/framework/data/BsonValue.h"
#include "game/session/levels/LevelAddress.h"

class Character;
class EventRecorder;
class LevelRuntime;

// One frame's input to the recorder, read from the engine by Update (tests fill it themselves).
struct TelemetryFrame
{
    struct Pointer
    {
        int32_t id;
        int32_t phase;
        RederEngine::Vector2 position;
    };
    float deltaTime = 0;
    float now = 0; // unscaled seconds
    bool hasBody = false;
    RederEngine::Vector2 bodyPosition{};
    float bodyRotation = 0;
    bool hasCamera = false;
    RederEngine::Vector3 camera{};
    std::vector<Pointer> touches;
    bool mouseDown = false;
    bool mouseHeld = false;
    bool mouseUp = false;
    RederEngine::Vector2 mousePosition{};
};

class PlayTelemetryRecorder final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PlayTelemetryRecorder, RederEngine::MonoBehaviour);

    static constexpr float kSampleInterval = 0.1f;
    static constexpr int32_t kMousePointerId = 10000;
    // Just above 0.01: a move of 0.1 units or more counts.
    static constexpr float kMinSquaredMove = 0.010000001f;
    static constexpr float kMinTurnDegrees = 5.0f;
    static constexpr const char* kFrameRateKey = "fps";
    static constexpr const char* kBodyKey = "body";
    static constexpr const char* kPointerKey = "pointer";
    static constexpr const char* kCharacterKey = "character";

    static Ref<PlayTelemetryRecorder> Create(const Ref<LevelRuntime>& owner, const Ref<LevelAddress>& address, const Ref<EventRecorder>& log);
    static Ref<System::String> ProductName();

    void Begin(float screenWidth, float screenHeight, float now);
    void Update();
    // One frame of recording.
    void Step(const TelemetryFrame& frame);
    void Finish();
    void OnCharacterEvent(Ref<Character> character);

    int32_t get_TotalCount() { return totalCount; }
    int32_t get_WrittenCount() { return writtenCount; }

    Ref<LevelRuntime> owner;
    int32_t finished;
    Ref<EventRecorder> log;
    Ref<LevelAddress> address;
    float sampleTimer;
    bool sampleFrame;
    int32_t frameCount;
    float lastSampleTime;
    Ref<System::Collections::Generic::Dictionary<System::String, BsonValue>> lastValues;
    int32_t totalCount;
    int32_t writtenCount;
    // Subscribed to the level's character event while recording.
    Ref<System::ActionOf<Character>> characterListener;

private:
    enum class Filter
    {
        Differs,
        Moved,
        MovedOrTurned,
    };
    // Writes the value under `key` unless its filter counts it unchanged from the last written.
    void Offer(const char* key, const Ref<BsonValue>& value, Filter filter);
    void WritePointer(int32_t id, int32_t phase, RederEngine::Vector2 position);
};
