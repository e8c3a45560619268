// GenericFactory: a T made through its one-argument constructor with a zero argument, then handed
// the given reference in the field the instantiation names (a list adopting an array as its
// storage, say).
#pragma once
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngineInternal
{
template<class T, auto Field>
struct GenericFactory
{
    template<class Argument>
    static Ref<T> Create(Argument argument)
    {
        Ref<T> made = New<T>(0);
        made.Get()->*Field = argument;
        return made;
    }
};
} // namespace RederEngineInternal
