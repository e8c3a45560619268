// Applies requested pose frames once per frame.
#pragma once
#include "game/framework/containers/SlotList.h"
#include "game/characters/pose/PoseMeshRenderer.h"

class PoseMeshRenderer;

struct PoseFrameRequest
{
    Ref<PoseMeshRenderer> renderer;
    bool stepped;
    float frame;
    float deltaTime;
};
REDER_VALUE_TYPE(PoseFrameRequest);

// Applies every stored request once per frame; a request stays until replaced or unregistered, so
// a renderer that posts nothing new shows its last frame again. It lives on a hidden object of its
// own that survives scene loads, and its late update is ordered after every other behaviour's, so
// the renderers' steps and the copies' posts of a frame are all in before it applies.
class PoseFrameScheduler final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseFrameScheduler, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<PoseFrameScheduler> instance;
    };
    static constexpr int32_t kExecutionOrder = 32000;
    static constexpr const char* kObjectName = "Pose frame scheduler";

    static Ref<PoseFrameScheduler> get_Instance();
    // Destroys the shared scheduler (tests and scene resets).
    static void Reset();
    void Register(PoseFrameRequest request, int32_t& handle);
    void Unregister(int32_t& handle);
    // Unregisters from the live scheduler; with none left (destroyed at quit) only clears the
    // handle rather than making a new one.
    static void Release(int32_t& handle);
    void Post(int32_t handle, PoseFrameRequest request);
    void ApplyAll();
    // Engine message: the scheduler's per-frame step.
    void LateUpdate() { ApplyAll(); }

    Ref<SlotList<PoseFrameRequest>> requests;
};
