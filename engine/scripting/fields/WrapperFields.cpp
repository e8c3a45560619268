#include "engine/scripting/fields/WrapperFields.h"

#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedMethodSearch.h"

void WrapperField<GUIStyleFieldValue>::AfterRead(System::Object* style)
{
    if (style == nullptr)
        return;
    ManagedMethod* method = FindMethodInClassHierarchy(style->GetManagedClass(), "InternalOnAfterDeserialize", 0);
    if (method == nullptr)
        return;
    ManagedMethodCall call(style, method);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}
