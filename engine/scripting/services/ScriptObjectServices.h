// Native services behind the engine API's object calls from scripts: the native class that stands
// behind a managed class, destroying objects, creating ScriptableObjects and finding the live
// objects of a class.
#pragma once
#include <cstdint>

class Object;
struct ManagedClass;
struct TypeRecord;
namespace System
{
class ArrayBase;
class Exception;
class Object;
class Type;
} // namespace System

// Walks the class and its bases that derive from RederEngine.Object; the first whose name is a
// native class of the same kind (script-hosting or not) answers. ScriptableObject stands for the
// native MonoBehaviour. Null when none does.
const TypeRecord* FindNativeTypeForManagedClassByName(ManagedClass* klass);

namespace Scripting
{
// A delay not above 0 disables the behaviour (or the behaviours of a GameObject and of its direct
// children) at once; the object itself is destroyed later by the delayed-call manager.
void DestroyObjectFromScripting(int32_t instanceID, float delay);
// The flag is accepted and not used; *exception is set to null.
void DestroyObjectFromScriptingImmediate(Object* object, bool allowDestroyingAssets, System::Exception** exception);
} // namespace Scripting

// A native MonoBehaviour with a new instance of the type's class (bound before its constructor
// runs), reset and, with awake, awoken. Null for a type without a class.
System::Object* CreateScriptableObjectInstanceFromType(System::Type* type, bool awake);
// The managed constructor's call: an object made with new (not through CreateInstance) gets its
// native object here, with a warning.
void CreateScriptableObject(System::Object* managed);

// Object.FindObjectsOfType: mode 1 leaves out persistent objects and objects not active in the
// hierarchy, mode 2 keeps objects with hide flag 4. Null, with an error, for a bad type.
System::ArrayBase* FindObjectsOfType(System::Type* type, int32_t mode);
