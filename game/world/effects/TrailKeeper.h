// TrailKeeper keeps a moving object's trail at a fixed visible length whatever its speed; its
// class also makes persistent copies of itself and tells the player, in a dialog, when no game
// controller is attached.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class MotionTracker;
namespace RederEngine
{
class Mesh;
}

class TrailKeeper final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TrailKeeper, RederEngine::MonoBehaviour);
    static constexpr const char* kPrefabName = "TrailKeeper";
    static constexpr const char* kNoticeKey = "controller.missing";
    static constexpr const char* kNoticeButtonKey = "controller.missing.ok";

    struct Statics
    {
        Ref<System::ActionOf<int32_t>> ignoreAnswer;
        // Set by the full-screen video plug-in while a video plays.
        bool videoPlaying;
    };
    static void SetVideoPlaying(bool playing);

    void Start();
    // A frame without time (a stopped game clock) keeps the trail's time.
    void Update();
    static Ref<TrailKeeper> CreatePersistent();
    static void MakePersistent(Ref<RederEngine::Object> target);
    // Queues the notice unless a dialog shows, a video plays or a controller is attached.
    static void CheckControllers();

    Ref<MotionTracker> tracker;
    Ref<RederEngine::TrailRenderer> trail;
    float length;
    float maxTime;
};

