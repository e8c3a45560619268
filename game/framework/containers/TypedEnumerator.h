// The untyped half of an enumerator with a typed Current. Self declares its own typed
// get_Current() const, which native callers see; the untyped IEnumerator::get_Current that managed
// callers reach answers Self's BoxCurrent().
#pragma once
#include "engine/scripting/runtime/ManagedInterfaces.h"

template<class Self>
class TypedEnumerator : public System::Collections::IEnumerator
{
public:
    Ref<System::Object> get_Current() final { return static_cast<Self*>(this)->BoxCurrent(); }
};
