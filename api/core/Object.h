// RederEngine.Object: the managed counterpart of a native engine object. The native object's
// address is m_CachedPtr, the first field after the object header, which the engine reads and
// writes at that fixed place; once the native object is destroyed it is null and the object
// compares equal to null, while the reference itself stays valid.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class Object : public System::Object
{
    REDER_CLASS(Object, System::Object);
    static bool ReadsAsNull(const Object* object) { return object->m_CachedPtr == nullptr; }

    void* m_CachedPtr;
};
} // namespace RederEngine
