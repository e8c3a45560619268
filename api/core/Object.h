// RederEngine.Object: the managed counterpart of a native engine object. The native object's
// address is m_CachedPtr, the first field after the object header, which the engine reads and
// writes at that fixed place; once the native object is destroyed it is null and the object
// compares equal to null, while the reference itself stays valid. Equality, the truth test and
// the instance ID make no internal call: scripts run them every frame.
#pragma once
#include <cstdint>
#include "api/core/HideFlags.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace System { class Type; template<class T> class Array; }
namespace System::Collections::Generic { template<class T> class List; }

namespace RederEngine
{
struct Vector3;
struct Quaternion;
class Transform;

class Object : public System::Object
{
    REDER_CLASS(Object, System::Object);
    static bool ReadsAsNull(const Object* object) { return object->m_CachedPtr == nullptr; }

    struct Statics
    {
        // Byte offset of the 32-bit instance ID in the native object; -1 until first asked.
        int32_t s_InstanceIDOffset;
        static void cctor(Statics& statics) { statics.s_InstanceIDOffset = -1; }
    };

    // 0 when unbound or destroyed.
    int32_t GetInstanceID();
    bool Equals(System::Object* other) override;
    // Both null, or one null and the other not alive, or the same object.
    static bool CompareEngineObjects(Object* lhs, Object* rhs);
    static bool HasNativeObject(Ref<Object> object) { return object->m_CachedPtr != nullptr; }
    void* GetNativePointer() const { return m_CachedPtr; }
    static bool OperatorEquals(Ref<Object> x, Ref<Object> y) { return CompareEngineObjects(x.Get(), y.Get()); }
    static bool OperatorNotEquals(Ref<Object> x, Ref<Object> y) { return !CompareEngineObjects(x.Get(), y.Get()); }
    static bool OperatorBool(Ref<Object> object) { return !CompareEngineObjects(object.Get(), nullptr); }

    Ref<System::String> get_name();
    void set_name(Ref<System::String> value);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags value);
    Ref<System::String> ToString() override;

    // System.ArgumentException for a null source (a destroyed one reaches the engine, which
    // raises); RederEngine.RederException when the clone was destroyed while being made.
    static Ref<Object> Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation);
    static Ref<Object> Instantiate(Ref<Object> original);
    // A null or destroyed parent makes it the plain form.
    static Ref<Object> Instantiate(Ref<Object> original, Ref<Transform> parent, bool instantiateInWorldSpace);
    static Ref<Object> Internal_InstantiateSingle(Ref<Object> data, Vector3 position, Quaternion rotation);
    static void EnsureArgumentNotNull(Ref<System::Object> argument, Ref<System::String> message);

    static void Destroy(Ref<Object> object, float delay);
    static void Destroy(Ref<Object> object);
    static void DestroyImmediate(Ref<Object> object, bool allowDestroyingAssets);
    static void DestroyImmediate(Ref<Object> object);
    static void DontDestroyOnLoad(Ref<Object> target);
    static Ref<System::Object> FindObjectsOfType(Ref<System::Type> type);
    // Null when there is none; System.NullReferenceException when the engine gives no array.
    static Ref<Object> FindObjectOfType(Ref<System::Type> type);
    static Ref<Object> FindObjectFromInstanceID(int32_t instanceID);
    // FindObjectOfType of T; InvalidCastException for a result of another class. Defined in
    // GameObject.h.
    template<class T>
    static Ref<T> FindObjectOfTypeGeneric();
    // FindObjectsOfType of T, as an array of T. Defined in GameObject.h.
    template<class T>
    static Ref<System::Array<T>> FindObjectsOfTypeGeneric();
    // Every game object's components of T, game object by game object. Defined in GameObject.h.
    template<class T>
    static Ref<System::Collections::Generic::List<T>> FindAllComponentsGeneric();

    void* m_CachedPtr;
};
} // namespace RederEngine
