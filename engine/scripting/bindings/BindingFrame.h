// The frame every internal-call body follows: receiver and argument checks, string and array
// conversion, engine objects in both directions, and the exception slot thrown after clean-up.
//
//   int32_t GetLayer(System::Object* self) { return GetNativeSelf<GameObject>(self).GetLayer(); }
//
//   System::Object* Find(ManagedStringRef name)
//   {
//       ManagedStringArgument path(name);
//       return GetOrCreateManagedObject(FindGameObject(path.CString()));
//   }
//
// Throwing unwinds through the body's locals (ThrowManagedException raises a C++ exception), so
// string copies and views are released on every path.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Object.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

class Object;
struct ManagedClass;
struct ScriptError;
namespace System
{
class Object;
class ArrayBase;
class Exception;
} // namespace System

// The native object of a managed engine object; System.NullReferenceException (empty message)
// when the reference is null or its native object is gone.
Object& GetNativeSelfObject(System::Object* managed);
template<class T>
T& GetNativeSelf(System::Object* managed)
{
    return static_cast<T&>(GetNativeSelfObject(managed));
}

// The native instance of a wrapper class (its first field); System.ArgumentNullException for
// "_reder_self" when the reference or the address is null.
void* GetWrapperSelfAddress(System::Object* managed);
template<class T>
T& GetWrapperSelf(System::Object* managed)
{
    return *static_cast<T*>(GetWrapperSelfAddress(managed));
}

// An optional object argument: its native object as T, or null when the reference is null, its
// native object is gone or it is of another class.
Object* GetOptionalNativeObject(System::Object* managed);
template<class T>
T* OptionalNative(System::Object* managed)
{
    return ObjectCast<T>(GetOptionalNativeObject(managed));
}

// A required object argument: System.ArgumentNullException naming the parameter when it is null
// or (for engine objects) destroyed.
Object& GetRequiredNativeArgument(System::Object* managed, const char* parameterName);
void RequireArgument(const void* argument, const char* parameterName);

// Throws what an engine operation stored in the slot; nothing when it stayed null.
void RaiseExceptionSlot(System::Exception* exception);
// The exception of an engine operation's error record; null when it holds none.
System::Exception* MakeScriptErrorException(const ScriptError& error);

// The managed object of a native result; null for null.
System::Object* ToManaged(Object* native);
// Loaded objects first, otherwise loaded from their file; null for 0.
Object* InstanceIDToObject(int32_t instanceID);

// One string argument, converted on first use and at most once.
class ManagedStringArgument
{
public:
    explicit ManagedStringArgument(ManagedStringRef source) : m_Source(source.Get()) {}
    ManagedStringArgument(const ManagedStringArgument&) = delete;
    ManagedStringArgument& operator=(const ManagedStringArgument&) = delete;

    bool IsNull() const { return m_Source == nullptr; }
    // Empty for a null string.
    const core::string& Text();
    // Null for a null string.
    const char* CString();

private:
    void EnsureConverted();

    System::String* m_Source;
    bool m_Converted = false;
    core::string m_Text;
};

// The elements of a managed array in place; never copies nor frees them. Null or empty arrays
// give an empty view. The view must not outlive the array.
template<class T>
class ManagedArrayView
{
public:
    explicit ManagedArrayView(System::ArrayBase* array);
    const T* begin() const { return m_Elements.begin(); }
    const T* end() const { return m_Elements.end(); }
    size_t size() const { return m_Elements.size(); }
    const dynamic_array<T>& Elements() const { return m_Elements; }

private:
    dynamic_array<T> m_Elements;
};

template<class T>
ManagedArrayView<T>::ManagedArrayView(System::ArrayBase* array) : m_Elements(kMemDynamicArray)
{
    const uint32_t length = ManagedArrayLength(array);
    if (length > 0)
        m_Elements.assign_external(static_cast<T*>(ManagedArrayElementAddress(array, 0, int32_t(sizeof(T)))), length, length);
}

// A new RederEngine.Keyframe[] holding a copy of the keys (the layouts agree); without the
// Keyframe class System.ArgumentException "Cannot unmarshal. No scripting class type for element!".
System::ArrayBase* KeyframeArrayToManaged(const dynamic_array<Keyframe>& keys);
// The same with the element class given (null: the exception above).
System::ArrayBase* KeyframeArrayToManaged(const dynamic_array<Keyframe>& keys, ManagedClass* keyframeClass);

// The managed class of the core module ("RederEngine.CoreModule.dll") by name; null when absent.
ManagedClass* FindCoreModuleClass(const char* nameSpace, const char* name);
