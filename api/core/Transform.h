// RederEngine.Transform: a scene object's place in the hierarchy. Everything lives in the native
// transform and is read on every access; the managed side adds the Euler and direction
// properties, the rotate operations, the parent setter's warning and the child enumerator.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/math/Quaternion.h"

namespace RederEngine
{
enum class RotationFrame : int32_t
{
    WorldFrame = 0,
    LocalFrame = 1,
};

class Transform : public Component
{
    REDER_CLASS(Transform, Component);

    // Enumerates the children by index; children added or removed meanwhile show in the count.
    class ChildEnumerator final : public System::Object, public System::Collections::IEnumerator
    {
        REDER_CLASS(ChildEnumerator, System::Object);
        void ctor(Ref<Transform> outer);
        bool MoveNext() override;
        Ref<System::Object> get_Current() override;
        void Reset() override { childIndex = -1; }

        Ref<Transform> owner;
        int32_t childIndex;
    };

    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();
    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);
    void RotateAroundInternal(Vector3 axis, float angleRadians);

    // Degrees, wrapped into about [0, 360).
    Vector3 get_localEulerDegrees();
    void set_localEulerDegrees(Vector3 value);
    Vector3 get_rightDirection();
    Vector3 get_upDirection();
    Vector3 get_forwardDirection();
    void set_rightDirection(Vector3 value);
    void set_upDirection(Vector3 value);

    Ref<Transform> get_parent();
    Ref<Transform> get_parentDirect();
    // A rect transform warns: its layout should be kept with SetParent(parent, false).
    void set_parent(Ref<Transform> value);
    void set_parentDirect(Ref<Transform> value);
    Ref<Transform> get_root();
    // False (and no change) when the engine refuses the parent.
    bool SetParent(Ref<Transform> parent, bool worldPositionStays);
    void SetParent(Ref<Transform> parent);
    int32_t get_childCount();
    // RederEngine.RederException "Transform child out of bounds" outside [0, childCount).
    Ref<Transform> GetChild(int32_t index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    int32_t GetSiblingIndex();
    // System.ArgumentNullException for "parent" when it is null or destroyed.
    bool IsChildOf(Ref<Transform> parent);
    // Names separated by "/", ".." for the parent, inactive children included; null when absent.
    Ref<Transform> FindByPath(Ref<System::String> path);

    void RotateByEuler(Vector3 eulers, RotationFrame relativeTo);
    void RotateByEuler(Vector3 eulers);
    void RotateAboutAxis(Vector3 axis, float angle, RotationFrame relativeTo);
    void RotateAboutPoint(Vector3 point, Vector3 axis, float angle);
    Ref<ChildEnumerator> GetChildEnumerator();
};
} // namespace RederEngine

REDER_ENUM(RederEngine::RotationFrame);
