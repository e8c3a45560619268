// Two components added at run time by their factories: a transform that falls as a plain
// ballistic particle under the 3D gravity, and a box collider stretched along the distance its
// 3D body travels in a frame (so a fast body does not pass through thin things). PointList holds
// a few points as records.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics3d/Collider.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/scripting/runtime/ManagedList.h"

class FallingBody final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FallingBody, RederEngine::MonoBehaviour);
    static Ref<FallingBody> Attach(Ref<RederEngine::Transform> target, float gravityScale, float vx, float vy, float vz);
    void Advance(float dt);
    void Update();

    RederEngine::Vector3 velocity;
    float gravityScale;
    Ref<RederEngine::Transform> target;
    float damping;
};

class BoxStretcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BoxStretcher, RederEngine::MonoBehaviour);
    // Null, with an error logged, for a divisor of 0 (the stretch would be infinite).
    static Ref<BoxStretcher> Attach(Ref<RederEngine::Rigidbody> body, Ref<RederEngine::BoxCollider> box, float divisor);
    void Stretch(float dt);
    void Update();

    Ref<RederEngine::Rigidbody> body;
    Ref<RederEngine::BoxCollider> box;
    float velocityScale;
    RederEngine::Vector3 restSize;
    RederEngine::Vector3 restCentre;
};

class PointRecord final : public System::Object
{
    REDER_CLASS(PointRecord, System::Object);
    float x;
    float y;
    float z;
};

class PointList final : public System::Object
{
    REDER_CLASS(PointList, System::Object);
    void ctor() { points = New<System::Collections::Generic::List<PointRecord>>(); }
    RederEngine::Vector3 get_Item(int32_t index);
    RederEngine::Vector3 At(float position) { return get_Item(static_cast<int32_t>(position)); }
    void set_Item(int32_t index, RederEngine::Vector3 value);

    Ref<System::Collections::Generic::List<PointRecord>> points;
};
