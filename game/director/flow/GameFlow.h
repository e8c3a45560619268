// GameFlow: plays a recorded session back inside the game: the level is loaded, the hero and
// listed bodies are posed as recorded, the camera follows, gestures are re-issued and markers
// show recorded pointer positions over the view. Also the address encoding the recorder uses.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/session/context/ObjectRecycler.h"
#include "game/world/level/LevelRuntime.h"
#include "game/services/network/EventReplayer.h"
#include "game/world/camera/CameraAttachment.h"

class GameFlow final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GameFlow, RederEngine::MonoBehaviour);

    static constexpr int32_t kCursorMarker = 10000;
    static constexpr int32_t kMarkerPoolKey = 0;
    static constexpr int32_t kMarkerPoolMax = 10;
    static constexpr const char* kObjectName = "Playback";
    // Event names.
    static constexpr const char* kHeroPose = "hero";
    static constexpr const char* kObjectPose = "object";
    static constexpr const char* kMarker = "marker";
    static constexpr const char* kCamera = "camera";
    static constexpr const char* kGoToLevel = "level";
    static constexpr const char* kGesture = "gesture";
    static constexpr const char* kValue = "value";
    static constexpr const char* kGrid = "grid";
    // Payload members the recorder writes and playback reads.
    static constexpr const char* kAddressKey = "address";
    static constexpr const char* kPositionKey = "pos";
    static constexpr const char* kValueKey = "value";

    void Initialise(const Ref<EventRecording>& recording);
    void StartOn(Ref<LevelRuntime> started);
    void OnEvent(Ref<RecordedEvent> event);
    void Update();
    float get_Duration() { return cursor->get_Duration(); }
    float get_Elapsed() { return cursor->get_Elapsed(); }
    void Seek(float seconds) { cursor->Seek(seconds); }
    void OnEnd() {}

    static Ref<BsonObject> EncodeAddress(const Ref<LevelAddress>& address);
    static Ref<LevelAddress> DecodeAddress(const Ref<BsonObject>& document);
    static void PlacePose(const Ref<RederEngine::Rigidbody2D>& body, float angle, float x, float y);
    // A pose document: an angle in degrees and a nested 2-float position.
    static void ApplyPose(const Ref<BsonObject>& pose, const Ref<RederEngine::Rigidbody2D>& body);
    static RederEngine::Vector3 MakeVector3(float x, float y, float z) { return {x, y, z}; }
    static RederEngine::Vector2 MakeVector2(float x, float y) { return {x, y}; }
    static RederEngine::Vector3 PassVector3(RederEngine::Vector3 v) { return v; }
    static bool IsCursorMarker(int32_t id) { return id == kCursorMarker; }

    void AddMarker(int32_t id, float x, float y);
    void MoveMarker(int32_t id, float x, float y);
    void RemoveMarker(int32_t id);
    RederEngine::Vector3 GridPosition(float x, float y);

    Ref<LevelRuntime> level;
    Ref<EventReplayer> cursor;
    Ref<RederEngine::Transform> viewTransform;
    float gridWidth;
    float gridHeight;
    Ref<System::Collections::Generic::Dictionary<int32_t, RederEngine::GameObject>> markers;
    Ref<KeyedRecycler> markerPool;
    Ref<CameraAttachment> attachment;
    int32_t playbackValue;
    bool hasMarkers;
    Ref<System::ActionOf<LevelRuntime>> onLevel;
};
