// The base class library's interfaces that engine and game code implement.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace System
{
class IDisposable
{
    REDER_INTERFACE(IDisposable);
    virtual void Dispose() = 0;
};

namespace Collections
{
class IEnumerator
{
    REDER_INTERFACE(IEnumerator);
    virtual bool MoveNext() = 0;
    virtual Ref<Object> get_Current() = 0;
    virtual void Reset() = 0;
};

// The non-generic collection interfaces: only their identity is used (type checks), so they
// declare no members.
class IList
{
    REDER_INTERFACE(IList);
};

class IDictionary
{
    REDER_INTERFACE(IDictionary);
};
} // namespace Collections
} // namespace System
