// RederEngineInternal.PlainStack`1: the base library's stack under the engine's name; it adds
// nothing, so engine code can name a stack type of its own.
#pragma once
#include "engine/scripting/runtime/ManagedStack.h"

namespace RederEngineInternal
{
template<class T>
class PlainStack final : public System::Collections::Generic::Stack<T>
{
    REDER_GENERIC_CLASS(PlainStack, System::Collections::Generic::Stack<T>);
};

template<class T>
void PlainStack<T>::DescribeManagedClass(ManagedClassDescriber<PlainStack<T>>& d)
{
    d.template GenericArguments<T>().Name("RederEngineInternal", "PlainStack`1").Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
}
} // namespace RederEngineInternal
