// TriggerFactory: trigger colliders on a child object of their own, on the sensors' layer, sized
// against the parent's scale so that they keep their world size.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class BoxCollider2D;
class CircleCollider2D;
class Transform;
} // namespace RederEngine

class TriggerFactory final : public System::Object
{
    REDER_CLASS(TriggerFactory, System::Object);
    static constexpr int32_t kSensorLayer = 12;
    static constexpr const char* kObjectName = "sensor";

    static Ref<RederEngine::BoxCollider2D> AddBox(Ref<RederEngine::Transform> parent, float width, float height, float x, float y, float z);
    static Ref<RederEngine::CircleCollider2D> AddCircle(Ref<RederEngine::Transform> parent, float radius, float x, float y, float z);
};
