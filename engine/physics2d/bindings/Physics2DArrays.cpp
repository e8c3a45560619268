#include "engine/physics2d/bindings/Physics2DArrays.h"

#include <algorithm>
#include <cstring>
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/ContactReports2D.h"
#include "engine/physics2d/PhysicsQuery2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

static_assert(sizeof(RaycastHit2D) == sizeof(icall::RaycastHit2DABI), "hits are copied byte for byte");
static_assert(sizeof(ContactFilter) == sizeof(icall::ContactFilter2DABI), "filters are read byte for byte");
static_assert(offsetof(ContactFilter, m_LayerMask) == offsetof(icall::ContactFilter2DABI, m_LayerMask));
static_assert(offsetof(ContactFilter, m_MaxNormalAngle) == offsetof(icall::ContactFilter2DABI, m_MaxNormalAngle));
static_assert(offsetof(RaycastHit2D, collider) == offsetof(icall::RaycastHit2DABI, collider));
// The contact records and the Collision2D fields that CreateCollision2D writes have the layouts
// the managed side declares through the ABI.
static_assert(sizeof(ScriptingContactPoint2D) == sizeof(icall::ContactPoint2DABI));
static_assert(offsetof(ScriptingContactPoint2D, normal) == offsetof(icall::ContactPoint2DABI, normal) &&
              offsetof(ScriptingContactPoint2D, relativeVelocity) == offsetof(icall::ContactPoint2DABI, relativeVelocity) &&
              offsetof(ScriptingContactPoint2D, separation) == offsetof(icall::ContactPoint2DABI, separation) &&
              offsetof(ScriptingContactPoint2D, normalImpulse) == offsetof(icall::ContactPoint2DABI, normalImpulse) &&
              offsetof(ScriptingContactPoint2D, tangentImpulse) == offsetof(icall::ContactPoint2DABI, tangentImpulse) &&
              offsetof(ScriptingContactPoint2D, collider) == offsetof(icall::ContactPoint2DABI, collider) &&
              offsetof(ScriptingContactPoint2D, otherCollider) == offsetof(icall::ContactPoint2DABI, otherCollider) &&
              offsetof(ScriptingContactPoint2D, rigidbody) == offsetof(icall::ContactPoint2DABI, rigidbody) &&
              offsetof(ScriptingContactPoint2D, otherRigidbody) == offsetof(icall::ContactPoint2DABI, otherRigidbody) &&
              offsetof(ScriptingContactPoint2D, enabled) == offsetof(icall::ContactPoint2DABI, enabled));
static_assert(kCollision2DFieldsOffset == int32_t(icall::kCollision2DFieldsOffsetABI));
static_assert(sizeof(ScriptingCollision2DFields) == sizeof(icall::Collision2DFieldsABI));
static_assert(offsetof(ScriptingCollision2DFields, otherCollider) == offsetof(icall::Collision2DFieldsABI, otherCollider) &&
              offsetof(ScriptingCollision2DFields, rigidbody) == offsetof(icall::Collision2DFieldsABI, rigidbody) &&
              offsetof(ScriptingCollision2DFields, otherRigidbody) == offsetof(icall::Collision2DFieldsABI, otherRigidbody) &&
              offsetof(ScriptingCollision2DFields, relativeVelocity) == offsetof(icall::Collision2DFieldsABI, relativeVelocity) &&
              offsetof(ScriptingCollision2DFields, enabled) == offsetof(icall::Collision2DFieldsABI, enabled) &&
              offsetof(ScriptingCollision2DFields, contactCount) == offsetof(icall::Collision2DFieldsABI, contactCount) &&
              offsetof(ScriptingCollision2DFields, sharedContacts) == offsetof(icall::Collision2DFieldsABI, sharedContacts) &&
              offsetof(ScriptingCollision2DFields, ownContacts) == offsetof(icall::Collision2DFieldsABI, ownContacts));

namespace
{
[[noreturn]] void ThrowNoElementClassForPhysics2DArray()
{
    ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
}

template<class T>
System::ArrayBase* CopyIntoNewPhysics2DArray(const dynamic_array<T>& values, ManagedClass* elementClass)
{
    if (elementClass == nullptr)
        ThrowNoElementClassForPhysics2DArray();
    System::ArrayBase* array = NewManagedArray(elementClass, uint32_t(values.size()));
    if (!values.empty())
        std::memcpy(ManagedArrayElementAddress(array, 0, int32_t(sizeof(T))), values.data(), values.size() * sizeof(T));
    return array;
}
} // namespace

template<class T>
ArrayOutView<T>::ArrayOutView(System::ArrayBase* array, const char* elementClassName)
    : m_Array(array), m_ElementClassName(elementClassName), m_Elements(kMemTempAlloc)
{
    const uint32_t length = ManagedArrayLength(array);
    if (length == 0)
        return;
    m_ManagedStorage = static_cast<T*>(ManagedArrayElementAddress(array, 0, int32_t(sizeof(T))));
    m_Elements.assign_external(m_ManagedStorage, length, length);
}

template<class T>
void ArrayOutView<T>::Finish()
{
    Finish(FindManagedClassOrLogError(kPhysics2DModuleImage, "RederEngine", m_ElementClassName));
}

template<class T>
void ArrayOutView<T>::Finish(ManagedClass* elementClass)
{
    if (elementClass == nullptr)
        ThrowNoElementClassForPhysics2DArray();
    if (m_Elements.empty() || m_Elements.data() == m_ManagedStorage)
        return;
    const size_t count = std::min<size_t>(m_Elements.size(), ManagedArrayLength(m_Array));
    std::memcpy(ManagedArrayElementAddress(m_Array, 0, int32_t(sizeof(T))), m_Elements.data(), count * sizeof(T));
}

template class ArrayOutView<RaycastHit2D>;
template class ArrayOutView<ScriptingContactPoint2D>;

System::ArrayBase* MakeRaycastHit2DArray(const dynamic_array<RaycastHit2D>& hits)
{
    return MakeRaycastHit2DArray(hits, FindManagedClassOrLogError(kPhysics2DModuleImage, "RederEngine", "RaycastHit2D"));
}

System::ArrayBase* MakeRaycastHit2DArray(const dynamic_array<RaycastHit2D>& hits, ManagedClass* hitClass)
{
    return CopyIntoNewPhysics2DArray(hits, hitClass);
}

System::ArrayBase* MakeCollider2DArray(const dynamic_array<Collider2D*>& colliders)
{
    return MakeCollider2DArray(colliders, GetPhysics2DModuleLookupTable()[kPhysics2D_Collider2D].klass);
}

System::ArrayBase* MakeCollider2DArray(const dynamic_array<Collider2D*>& colliders, ManagedClass* colliderClass)
{
    if (colliderClass == nullptr)
        ThrowNoElementClassForPhysics2DArray();
    System::ArrayBase* array = NewManagedArray(colliderClass, uint32_t(colliders.size()));
    for (size_t i = 0; i < colliders.size(); ++i)
        ManagedArraySetElement(array, int32_t(i), GetOrCreateManagedObject(colliders[i]));
    return array;
}

System::ArrayBase* NewManagedVector2Array(const dynamic_array<Vector2f>& points)
{
    return NewManagedVector2Array(points, FindManagedClassOrLogError("RederEngine.CoreModule.dll", "RederEngine", "Vector2"));
}

System::ArrayBase* NewManagedVector2Array(const dynamic_array<Vector2f>& points, ManagedClass* vectorClass)
{
    return CopyIntoNewPhysics2DArray(points, vectorClass);
}
