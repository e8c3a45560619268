#include "api/core/GeometryUtility.h"

#include <bit>
#include "api/core/Camera.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
Ref<System::Array<Plane>> GeometryUtility::CalculateFrustumPlanes(Ref<Camera> camera)
{
    Ref<System::Array<Plane>> planes = System::Array<Plane>::New(6);
    CalculateFrustumPlanes(camera, planes);
    return planes;
}

void GeometryUtility::CalculateFrustumPlanes(Ref<Camera> camera, Ref<System::Array<Plane>> planes)
{
    if (camera.Get() == nullptr)
        ThrowNew<System::NullReferenceException>();
    CalculateFrustumPlanes(camera->get_projectionMatrix() * camera->get_worldToCameraMatrix(), planes);
}

void GeometryUtility::CalculateFrustumPlanes(Matrix4x4 worldToProjectionMatrix, Ref<System::Array<Plane>> planes)
{
    if (planes.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("planes"));
    if (planes->get_Length() != 6)
        ThrowNew<System::ArgumentException>(Str("Planes array must be of length 6."), Str("planes"));
    Internal_ExtractPlanes(planes, worldToProjectionMatrix);
}

bool GeometryUtility::TestPlanesAABB(Ref<System::Array<Plane>> planes, Bounds bounds)
{
    const icall::BoundsABI box = std::bit_cast<icall::BoundsABI>(bounds);
    return InternalCall<icall::GeometryUtility_TestPlanesAABB_Injected>()(planes.Get(), &box);
}

void GeometryUtility::Internal_ExtractPlanes(Ref<System::Array<Plane>> planes, Matrix4x4 worldToProjectionMatrix)
{
    const icall::Matrix4x4ABI matrix = std::bit_cast<icall::Matrix4x4ABI>(worldToProjectionMatrix);
    InternalCall<icall::GeometryUtility_Internal_ExtractPlanes_Injected>()(planes.Get(), &matrix);
}

REDER_CLASS_BEGIN(GeometryUtility, "RederEngine", "GeometryUtility")
    REDER_STATIC_METHOD_SIGNATURE(CalculateFrustumPlanes, Ref<System::Array<Plane>>(Ref<Camera>));
    REDER_STATIC_METHOD_SIGNATURE(CalculateFrustumPlanes, void(Ref<Camera>, Ref<System::Array<Plane>>));
    REDER_STATIC_METHOD_SIGNATURE(CalculateFrustumPlanes, void(Matrix4x4, Ref<System::Array<Plane>>));
    REDER_METHOD(TestPlanesAABB);
    REDER_METHOD(Internal_ExtractPlanes);
    REDER_INTERNAL_CALL_SITE(icall::GeometryUtility_TestPlanesAABB_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GeometryUtility_Internal_ExtractPlanes_Injected);
REDER_CLASS_END()
} // namespace RederEngine
