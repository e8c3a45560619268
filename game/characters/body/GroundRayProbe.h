#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/characters/body/CollisionMatrixSnapshot.h"

class GroundRayProbe;

class OffsetStack final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(OffsetStack, RederEngine::MonoBehaviour);
    // Each item goes to (0, -factor x value, z) under its parent.
    void Apply(float x);

    Ref<System::Array<OffsetItem>> items;
};

// Told after each probe of the probe it listens to.
class IGroundProbeListener
{
    REDER_INTERFACE(IGroundProbeListener);
    virtual void OnGroundProbed(Ref<GroundRayProbe> probe) = 0;
};

// Casts a ray below its transform and keeps whether it hit.
class GroundRayProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GroundRayProbe, RederEngine::MonoBehaviour);
    void Awake();
    // Only a live transform or body of the probe's own object; anything else is an invalid
    // operation and changes nothing.
    void SetProbeTransform(Ref<RederEngine::Transform> value);
    void SetBody(Ref<RederEngine::Rigidbody2D> value);
    float RayLength();
    // Then tells the listener, when there is one.
    void Probe();
    // Every physics step.
    void FixedUpdate() { Probe(); }
    // The listener; an object that is no probe listener is an invalid cast.
    Ref<IGroundProbeListener> get_Listener() { return Cast<IGroundProbeListener>(listener); }
    void set_Listener(Ref<RederEngine::Object> value) { listener = value; }

    Ref<RederEngine::Transform> probeTransform;
    Ref<RederEngine::Object> listener;
    bool flag;
    Ref<RederEngine::Rigidbody2D> body;
    bool grounded;
    RederEngine::Vector2 offset;
    float lengthFactor;
    int32_t layerMask;
};
