#include "api/core/DelegateHelpers.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngineInternal
{
Ref<System::Delegate> DelegateHelpers::MakeBoundDelegate(ManagedMethod* method, Ref<System::Type> delegateType, Ref<System::Object> target)
{
    return System::Delegate::CreateDelegate(delegateType, target, method);
}

ManagedMethod* DelegateHelpers::MethodOf(Ref<System::Delegate> dlg)
{
    return dlg->GetMethod();
}

Ref<System::Delegate> DelegateHelpers::MakeDelegate(Ref<System::Type> delegateType, ManagedMethod* method)
{
    return System::Delegate::CreateDelegate(delegateType, method);
}

// The members take method records, which are no managed type: the class is named, and native
// code calls them.
REDER_CLASS_BEGIN(DelegateHelpers, "RederEngineInternal", "DelegateHelpers")
REDER_CLASS_END()
} // namespace RederEngineInternal
