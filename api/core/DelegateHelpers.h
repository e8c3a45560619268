// RederEngineInternal.DelegateHelpers: delegates made from a method for a delegate type known only
// at run time, and the method a delegate calls. The runtime has no reflected method objects, so
// the methods are its method records.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngineInternal
{
class DelegateHelpers final : public System::Object
{
    REDER_CLASS(DelegateHelpers, System::Object);

    // The delegate of the type calling the method on the target (null for a static method).
    static Ref<System::Delegate> MakeBoundDelegate(ManagedMethod* method, Ref<System::Type> delegateType, Ref<System::Object> target);
    // NullReferenceException for a null delegate.
    static ManagedMethod* MethodOf(Ref<System::Delegate> dlg);
    // The delegate of the type calling the static method.
    static Ref<System::Delegate> MakeDelegate(Ref<System::Type> delegateType, ManagedMethod* method);
};
} // namespace RederEngineInternal
