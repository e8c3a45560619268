// The two callback objects a character controller of the kit calls: which controllers collide,
// and the hits of a move, buffered for the controller's owner. Nothing in the engine creates a
// controller; the objects live for the whole process.
#pragma once
#include <vector>
#include "engine/core/math/Vector3.h"
#include "engine/objects/MessageId.h"
#include "engine/physics3d/physx/PhysXApi.h"

class Object;

extern MessageId kOnControllerColliderHit;

class ControllerFilterCallback final : public physx::PxControllerFilterCallback
{
public:
    // False when the owners' layers, the first shapes' layers or those shapes' colliders ignore
    // each other.
    bool filter(const physx::PxController& a, const physx::PxController& b) override;
};

struct ControllerHitRecord
{
    Object* other;
    Vector3f position;
    Vector3f normal;
    Vector3f direction;
    float length;
};

class ControllerHitReport final : public physx::PxUserControllerHitReport
{
public:
    ~ControllerHitReport() override = default;
    // A hit is kept only when the owner's game object handles "OnControllerColliderHit".
    void onShapeHit(const physx::PxControllerShapeHit& hit) override;
    void onControllerHit(const physx::PxControllersHit& hit) override;
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}

    const std::vector<ControllerHitRecord>& GetHits() const { return m_Hits; }
    void ClearHits() { m_Hits.clear(); }

private:
    void Record(const physx::PxControllerHit& hit, Object* other);
    std::vector<ControllerHitRecord> m_Hits;
};

ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
