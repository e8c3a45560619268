#include "engine/physics3d/ControllerCallbacks.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysXIntegration.h"
#include "engine/physics3d/PhysicsManager.h"

MessageId kOnControllerColliderHit("OnControllerColliderHit", kMessageSendToScripts, &MessageParameterType::ManagedObjectParameterType, "ControllerColliderHit");

using namespace physx;

namespace
{
// Made at start-up and kept to the end of the process, as the kit expects of its callbacks.
ControllerFilterCallback s_Filter;
ControllerHitReport s_Report;

// A controller's owner is the component its user data names.
GameObject* OwnerObject(const PxController& controller)
{
    auto* owner = static_cast<Reder::Component*>(controller.getUserData());
    return owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
}

bool FirstShapeFilter(const PxController& controller, PxFilterData& data)
{
    PxRigidDynamic* actor = controller.getActor();
    PxShape* shape = nullptr;
    if (actor == nullptr || actor->getShapes(&shape, 1) == 0 || shape == nullptr)
        return false;
    data = shape->getQueryFilterData();
    return true;
}
} // namespace

bool ControllerFilterCallback::filter(const PxController& a, const PxController& b)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    GameObject* first = OwnerObject(a);
    GameObject* second = OwnerObject(b);
    if (manager == nullptr || first == nullptr || second == nullptr)
        return true;
    if (manager->GetIgnoreCollision(first->GetLayer(), second->GetLayer()))
        return false;
    PxFilterData filterA, filterB;
    if (!FirstShapeFilter(a, filterA) || !FirstShapeFilter(b, filterB))
        return true;
    if (manager->GetIgnoreCollision(int32_t(filterA.word0 & 0xFF), int32_t(filterB.word0 & 0xFF)))
        return false;
    return !manager->IsPairIgnored(filterA, filterB);
}

void ControllerHitReport::onShapeHit(const PxControllerShapeHit& hit)
{
    Record(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
}

void ControllerHitReport::onControllerHit(const PxControllersHit& hit)
{
    Record(hit, hit.other != nullptr ? static_cast<Reder::Component*>(hit.other->getUserData()) : nullptr);
}

void ControllerHitReport::Record(const PxControllerHit& hit, Object* other)
{
    GameObject* owner = hit.controller != nullptr ? OwnerObject(*hit.controller) : nullptr;
    if (owner == nullptr || !owner->WillHandleMessage(kOnControllerColliderHit))
        return;
    const Vector3f position(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
    m_Hits.push_back({other, position, FromPx(hit.worldNormal), FromPx(hit.dir), hit.length});
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    return s_Filter;
}

ControllerHitReport& GetControllerHitReport()
{
    return s_Report;
}
