// RederEngine.ISerializationCallbackReceiver: a script class that implements it hears from the
// engine's serializer: OnBeforeSerialize before its fields are written, OnAfterDeserialize after
// they are read.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class ISerializationCallbackReceiver
{
    REDER_INTERFACE(ISerializationCallbackReceiver);
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};
} // namespace RederEngine
