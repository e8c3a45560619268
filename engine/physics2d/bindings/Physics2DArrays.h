// Managed arrays at the 2D physics boundary: the caller's result arrays that queries write into
// in place, and the new arrays of hits, colliders and points that the All-queries answer.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"
#include "engine/physics2d/PhysicsQuery2D.h"

class Collider2D;
struct ManagedClass;
namespace System { class ArrayBase; }

inline constexpr const char* kPhysics2DModuleImage = "RederEngine.Physics2DModule.dll";

// A query's output buffer over a caller's managed array: the engine array views the managed
// elements (nothing copied in, nothing freed), empty for a null or empty array. Finish copies
// back what the query left elsewhere, never past the managed array's length.
template<class T>
class ArrayOutView
{
public:
    ArrayOutView(System::ArrayBase* array, const char* elementClassName);
    ArrayOutView(const ArrayOutView&) = delete;
    ArrayOutView& operator=(const ArrayOutView&) = delete;

    T* Data() { return m_Elements.data(); }
    int32_t Capacity() const { return int32_t(m_Elements.size()); }
    // System.ArgumentException "Cannot unmarshal. No scripting class type for element!" when
    // the element class is missing (the view is released all the same).
    void Finish();
    void Finish(ManagedClass* elementClass);

private:
    System::ArrayBase* m_Array;
    const char* m_ElementClassName;
    T* m_ManagedStorage = nullptr;
    dynamic_array<T> m_Elements;
};

// New managed arrays holding copies; the same exception when the element class is missing.
System::ArrayBase* MakeRaycastHit2DArray(const dynamic_array<RaycastHit2D>& hits);
System::ArrayBase* MakeRaycastHit2DArray(const dynamic_array<RaycastHit2D>& hits, ManagedClass* hitClass);
System::ArrayBase* MakeCollider2DArray(const dynamic_array<Collider2D*>& colliders);
System::ArrayBase* MakeCollider2DArray(const dynamic_array<Collider2D*>& colliders, ManagedClass* colliderClass);
System::ArrayBase* NewManagedVector2Array(const dynamic_array<Vector2f>& points);
System::ArrayBase* NewManagedVector2Array(const dynamic_array<Vector2f>& points, ManagedClass* vectorClass);
