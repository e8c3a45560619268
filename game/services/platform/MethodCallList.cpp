#include "game/services/platform/MethodCallList.h"

#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

void MethodCallList::ResolveAll()
{
    if (!entries)
        return;
    Ref<System::Array<System::Type>> types = ParameterTypes();
    std::vector<ManagedClass*> classes;
    for (int32_t i = 0; i < types->get_Length(); ++i)
        classes.push_back((*types)[i]->GetClass());
    for (int32_t i = 0; i < entries->get_Length(); ++i)
    {
        Ref<MethodCallEntry> entry = (*entries)[i];
        if (!entry)
            continue;
        entry->method = nullptr;
        if (!entry->target || !entry->methodName)
            continue;
        ManagedClass* klass = entry->target->GetType()->GetClass();
        ManagedMethod* method =
            FindManagedMethodWithParameterTypes(klass, entry->methodName->ToUtf8().c_str(), classes.data(), static_cast<int32_t>(classes.size()));
        if (method != nullptr && !method->isStatic && (method->access & 7) == kFieldPublic)
            entry->method = method;
    }
}

void MethodCallList::InvokeAll(const Ref<System::Array<System::Object>>& arguments)
{
    if (!entries)
        return;
    std::vector<void*> values;
    for (int32_t i = 0; arguments && i < arguments->get_Length(); ++i)
        values.push_back((*arguments)[i].Get());
    for (int32_t i = 0; i < entries->get_Length(); ++i)
    {
        Ref<MethodCallEntry> entry = (*entries)[i];
        if (!entry || entry->method == nullptr)
            ThrowNew<System::NullReferenceException>();
        System::Object* exception = nullptr;
        InvokeManagedMethod(entry->method, entry->target.Get(), values.data(), static_cast<int32_t>(values.size()), &exception, true);
        if (exception != nullptr)
            ThrowManagedException(static_cast<System::Exception*>(exception));
    }
}

Ref<System::Array<System::Type>> MethodCallList::ParameterTypes()
{
    return System::Array<System::Type>::New(0);
}

Ref<System::Array<System::Type>> SingleArgumentMethodCallList::ParameterTypes()
{
    Ref<System::Array<System::Type>> types = System::Array<System::Type>::New(1);
    (*types)[0] = static_cast<System::Type*>(ManagedClassTypeObject(ManagedClassOf<int32_t>()));
    return types;
}

REDER_CLASS_BEGIN(MethodCallEntry, "", "MethodCallEntry")
    REDER_FIELD(target);
    REDER_FIELD(methodName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MethodCallList, "", "MethodCallList")
    REDER_FIELD(entries);
    REDER_METHOD(ResolveAll);
    REDER_METHOD(InvokeAll);
    REDER_METHOD(ParameterTypes);
    REDER_METHOD(Validate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SingleArgumentMethodCallList, "", "SingleArgumentMethodCallList")
    REDER_METHOD(ParameterTypes);
REDER_CLASS_END()
