// SoundObjectTracker: registers its object with the sound kit and keeps the kit's position and
// orientation of it up to date, sending only when the transform changed beyond the engine's
// equality tolerances.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"

class SoundPose final : public System::Object
{
    REDER_CLASS(SoundPose, System::Object);
    void Capture(Ref<RederEngine::Transform> transform);
    // False, sending nothing, when position and rotation equal the stored ones.
    bool CaptureIfChanged(Ref<RederEngine::Transform> transform);
    void Send(Ref<RederEngine::GameObject> gameObject);

    float px, py, pz;
    float rx, ry, rz, rw;
};

class SoundObjectTracker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SoundObjectTracker, RederEngine::MonoBehaviour);
    void ctor();
    void Start();
    void Update();
    void OnDestroy();

    Ref<SoundPose> pose;
    bool keepRegistered;
    Ref<RederEngine::Transform> cachedTransform;
};
