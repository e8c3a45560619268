// What a character stands on: a short ray along its probe frame's down direction finds a surface
// facing up enough, which keeps counting for 0.07 s after the last hit; the body can be turned a
// tenth of the way toward the surface each update, and probing can be suspended for a while.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Rigidbody2D.h"

namespace RederEngine
{
class Collider2D;
}

class SurfaceContactProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SurfaceContactProbe, RederEngine::MonoBehaviour);
    // Layers 0, 7, 16 and 19, for a negative mask and for other game code's own queries.
    static constexpr int32_t kSurfaceLayers = 589953;
    static constexpr float kHoldTime = 0.07f;
    static constexpr const char* kDebugMarker = "probe-debug";

    void ctor();
    int32_t get_EffectiveMask() const { return layerMask >= 0 ? layerMask : kSurfaceLayers; }
    static int32_t get_SurfaceLayers() { return kSurfaceLayers; }
    void UpdateProbe(bool align);
    virtual void Probe();
    void AlignRotation();
    void Suspend(float seconds);
    bool get_InContact() const { return inContact; }
    float get_SuspendedUntil() const { return suspendedUntil; }
    void set_SuspendedUntil(float value) { suspendedUntil = value; }
    void FreezeRotation();
    virtual float get_ProbeSetting() { return 0.5f; }
    virtual bool get_ProbeFlag() { return false; }
    // The end of every update, for derived probes.
    virtual void EndUpdate() {}
    static void DebugLog(Ref<RederEngine::Object> object, Ref<System::String> message);

    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::Transform> probeTransform;
    RederEngine::Vector2 probeOffset;
    float rayLength;
    float minNormalY;
    int32_t layerMask;
    Ref<RederEngine::Collider2D> contact;
    RederEngine::Vector2 contactNormal;
    float holdUntil;
    bool inContact;
    float lastFreeTime;
    float suspendedUntil;
};
