#include "packages/ui-toolkit/events/PhysicsRaycaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include "api/core/Display.h"
#include "api/core/Renderer.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/events/EventRecords.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

namespace RederEngine::UI
{
namespace
{
Ref<RederEngine::GameObject> ObjectOfCollider(int32_t instanceID)
{
    Ref<Component> collider = As<Component>(RederEngine::Object::FindObjectFromInstanceID(instanceID));
    return IsAlive(collider) ? collider->get_gameObject() : nullptr;
}

RaycastResult HitRecord(Ref<RaycasterBase> raycaster, Ref<RederEngine::GameObject> object, const Ref<PointerEventRecord>& record, int32_t displayIndex,
                        int32_t index)
{
    RaycastResult hit{};
    hit.m_GameObject = object;
    hit.raycaster = raycaster;
    hit.screenPosition = record->position;
    hit.displayIndex = displayIndex;
    hit.index = float(index);
    return hit;
}
} // namespace

void PhysicsRaycaster::ctor()
{
    eventLayerMask = -1;
    RaycasterBase::ctor();
}

Ref<Camera> PhysicsRaycaster::EventCamera()
{
    if (!IsAlive(cachedCamera))
        cachedCamera = get_gameObject()->GetComponent<Camera>();
    return IsAlive(cachedCamera) ? cachedCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::CameraDepth()
{
    Ref<Camera> camera = EventCamera();
    return IsAlive(camera) ? int32_t(camera->get_depth()) : kNoCameraDepth;
}

int32_t PhysicsRaycaster::EffectiveMask()
{
    Ref<Camera> camera = EventCamera();
    return IsAlive(camera) ? camera->get_cullingMask() & eventLayerMask : -1;
}

bool PhysicsRaycaster::ComputeRay(Ref<PointerEventRecord> record, Ray& ray, int32_t& displayIndex, float& distance)
{
    Ref<Camera> camera = EventCamera();
    if (!IsAlive(camera))
        return false;
    Vector3 p = Display::RelativeMouseAt(Vector3{record->position.x, record->position.y, 0});
    if (p.x != 0 || p.y != 0 || p.z != 0)
    {
        displayIndex = int32_t(p.z);
        if (displayIndex != camera->get_targetDisplay())
            return false;
    }
    else
        p = Vector3{record->position.x, record->position.y, 0};
    const Rect pixels = camera->get_pixelRect();
    if (p.x < pixels.m_XMin || p.x >= pixels.m_XMin + pixels.m_Width || p.y < pixels.m_YMin || p.y >= pixels.m_YMin + pixels.m_Height)
        return false;
    ray = camera->ScreenPointToRay(p);
    const float dz = ray.m_Direction.z;
    distance = Mathf::NearlyEqual(dz, 0.0f) ? std::numeric_limits<float>::infinity()
                                            : std::abs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
    return true;
}

void PhysicsRaycaster::Raycast(Ref<PointerEventRecord> record, Ref<System::Collections::Generic::List<RaycastResult>> results)
{
    Ray ray{};
    int32_t displayIndex = 0;
    float distance = 0;
    if (!ComputeRay(record, ray, displayIndex, distance))
        return;
    Ref<PhysicsRaycastBridge> bridge = PhysicsRaycastBridge::Instance();
    int32_t count = 0;
    if (maxHits == 0)
    {
        if (!bridge->HasRaycastAll3D())
            return;
        hitBuffer = bridge->RaycastAll3D(ray, distance, EffectiveMask());
        count = hitBuffer.Get() != nullptr ? hitBuffer->get_Length() : 0;
    }
    else
    {
        if (!bridge->HasRaycastNonAlloc3D())
            return;
        // An all-hits cast in between left its own array (or none) here.
        if (maxHits != lastMaxHits || hitBuffer.Get() == nullptr || hitBuffer->get_Length() != maxHits)
        {
            hitBuffer = System::Array<RaycastHit>::New(maxHits);
            lastMaxHits = maxHits;
        }
        count = std::min(bridge->RaycastNonAlloc3D(ray, hitBuffer, distance, EffectiveMask()), hitBuffer->get_Length());
    }
    RaycastHit* hits = hitBuffer.Get() != nullptr ? &(*hitBuffer)[0] : nullptr;
    if (count > 1)
        std::sort(hits, hits + count, [](const RaycastHit& a, const RaycastHit& b) { return a.m_Distance < b.m_Distance; });
    for (int32_t i = 0; i < count; ++i)
    {
        RaycastResult hit = HitRecord(this, ObjectOfCollider(hits[i].m_Collider), record, displayIndex, results->get_Count());
        hit.distance = hits[i].m_Distance;
        hit.worldPosition = hits[i].m_Point;
        hit.worldNormal = hits[i].m_Normal;
        results->Add(hit);
    }
}

void Physics2DRaycaster::Raycast(Ref<PointerEventRecord> record, Ref<System::Collections::Generic::List<RaycastResult>> results)
{
    Ray ray{};
    int32_t displayIndex = 0;
    float distance = 0;
    if (!ComputeRay(record, ray, displayIndex, distance))
        return;
    Ref<PhysicsRaycastBridge> bridge = PhysicsRaycastBridge::Instance();
    int32_t count = 0;
    if (maxHits == 0)
    {
        if (!bridge->HasRayIntersectionAll2D())
            return;
        hitBuffer2D = bridge->RayIntersectionAll2D(ray, distance, EffectiveMask());
        count = hitBuffer2D.Get() != nullptr ? hitBuffer2D->get_Length() : 0;
    }
    else
    {
        if (!bridge->HasRayIntersectionNonAlloc2D())
            return;
        // An all-hits cast in between left its own array (or none) here.
        if (maxHits != lastMaxHits || hitBuffer2D.Get() == nullptr || hitBuffer2D->get_Length() != maxHits)
        {
            hitBuffer2D = System::Array<RaycastHit2D>::New(maxHits);
            lastMaxHits = maxHits;
        }
        count = std::min(bridge->RayIntersectionNonAlloc2D(ray, hitBuffer2D, distance, EffectiveMask()), hitBuffer2D->get_Length());
    }
    const Vector3 eye = EventCamera()->get_transform()->get_position();
    for (int32_t i = 0; i < count; ++i)
    {
        const RaycastHit2D& found = (*hitBuffer2D)[i];
        Ref<RederEngine::GameObject> object = ObjectOfCollider(found.collider);
        Ref<Renderer> renderer = IsAlive(object) ? object->GetComponent<Renderer>() : nullptr;
        const Vector3 point{found.point.x, found.point.y, 0};
        RaycastResult hit = HitRecord(this, object, record, displayIndex, results->get_Count());
        hit.distance = Vector3::DistanceBetween(eye, point);
        hit.worldPosition = point;
        hit.worldNormal = Vector3{found.normal.x, found.normal.y, 0};
        hit.sortingLayer = IsAlive(renderer) ? renderer->get_sortingLayerID() : 0;
        hit.sortingOrder = IsAlive(renderer) ? renderer->get_sortingOrder() : 0;
        results->Add(hit);
    }
}

REDER_CLASS_BEGIN(PhysicsRaycaster, "RederEngine.UI", "PhysicsRaycaster")
    d.Attribute<AddComponentMenu>("Event/Physics Raycaster");
    d.Attribute<RequireComponent<Camera>>();
    REDER_FIELD_ACCESS(cachedCamera, kFieldPrivate);
    REDER_FIELD_ACCESS(eventLayerMask, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(maxHits, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(lastMaxHits, kFieldPrivate);
    REDER_FIELD_ACCESS(hitBuffer, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(EventCamera);
    REDER_METHOD(CameraDepth);
    REDER_METHOD(EffectiveMask);
    REDER_METHOD(get_eventMask);
    REDER_METHOD(set_eventMask);
    REDER_METHOD(get_maxRayIntersections);
    REDER_METHOD(set_maxRayIntersections);
    REDER_METHOD(ComputeRay);
    REDER_METHOD(Raycast);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Physics2DRaycaster, "RederEngine.UI", "Physics2DRaycaster")
    d.Attribute<AddComponentMenu>("Event/Physics 2D Raycaster");
    REDER_FIELD_ACCESS(hitBuffer2D, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Raycast);
REDER_CLASS_END()
} // namespace RederEngine::UI
