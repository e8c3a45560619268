// RederEngine.GeometryUtility: the six frustum planes of a camera or a matrix, and the test of a
// box against a set of planes, for the game's own visibility culling.
#pragma once
#include "api/core/math/Bounds.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Plane.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Camera;

class GeometryUtility final : public System::Object
{
    REDER_CLASS(GeometryUtility, System::Object);

public:
    // A new array of six planes on every call.
    static Ref<System::Array<Plane>> CalculateFrustumPlanes(Ref<Camera> camera);
    // Projection × world-to-camera of the camera; System.NullReferenceException for null.
    static void CalculateFrustumPlanes(Ref<Camera> camera, Ref<System::Array<Plane>> planes);
    // System.ArgumentNullException for null planes, System.ArgumentException unless exactly six.
    static void CalculateFrustumPlanes(Matrix4x4 worldToProjectionMatrix, Ref<System::Array<Plane>> planes);
    static bool TestPlanesAABB(Ref<System::Array<Plane>> planes, Bounds bounds);

    static void Internal_ExtractPlanes(Ref<System::Array<Plane>> planes, Matrix4x4 worldToProjectionMatrix);
};
} // namespace RederEngine
