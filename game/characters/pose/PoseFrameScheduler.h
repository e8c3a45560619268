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
// a renderer that posts nothing new shows its last frame again.
class PoseFrameScheduler final : public System::Object
{
    REDER_CLASS(PoseFrameScheduler, System::Object);
    struct Statics
    {
        Ref<PoseFrameScheduler> instance;
    };
    void ctor()
    {
        requests = New<SlotList<PoseFrameRequest>>();
        lastFrame = -1;
    }
    static Ref<PoseFrameScheduler> get_Instance();
    // Drops the shared scheduler (tests and scene resets).
    static void Reset();
    void Register(PoseFrameRequest request, int32_t& handle);
    void Unregister(int32_t& handle);
    void Post(int32_t handle, PoseFrameRequest request);
    void ApplyAll();
    // The first call of a frame applies; the renderers call it from their late update, after every
    // renderer's step of that frame.
    void ApplyForFrame(int32_t frame);

    Ref<SlotList<PoseFrameRequest>> requests;
    int32_t lastFrame;
};
