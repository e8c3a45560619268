#include "game/world/relays/PairMethodTooltip.h"
#include "game/world/relays/CollisionMethodTooltip.h"

#include <iterator>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

ManagedMethod* FindNamedMethod(const Ref<System::Object>& target, const Ref<System::String>& name, ManagedClass* const* parameterTypes, int32_t count)
{
    if (target.Get() == nullptr || name.Get() == nullptr)
        return nullptr;
    ManagedMethod* method = FindManagedMethodWithParameterTypes(target->GetManagedClass(), name->ToUtf8().c_str(), parameterTypes, count);
    if (method == nullptr || method->isStatic || method->access != kFieldPublic)
        return nullptr;
    return method;
}

void InvokeNamedMethod(ManagedMethod* method, const Ref<System::Object>& target, void** arguments, int32_t count)
{
    System::Object* exception = nullptr;
    InvokeManagedMethod(method, target.Get(), arguments, count, &exception, false);
    if (exception != nullptr)
        ThrowManagedException(static_cast<System::Exception*>(exception));
}

const char* FindFieldTooltip(ManagedField* field)
{
    struct Entry
    {
        ManagedClass* klass;
        const char* text;
    };
    const Entry entries[] = {{PairMethodTooltip::ClassOf(), PairMethodTooltip::kText},
                             {ColliderMethodTooltip::ClassOf(), ColliderMethodTooltip::kText},
                             {CollisionMethodTooltip::ClassOf(), CollisionMethodTooltip::kText},
                             {OnlyColliderTooltip::ClassOf(), OnlyColliderTooltip::kText}};
    for (ManagedClass* attribute : field->customAttributes)
        for (const Entry& entry : entries)
            if (entry.klass == attribute)
                return entry.text;
    return nullptr;
}

REDER_CLASS_BEGIN(FieldTooltipAttribute, "", "FieldTooltipAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PairMethodTooltip, "", "PairMethodTooltip")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColliderMethodTooltip, "", "ColliderMethodTooltip")
REDER_CLASS_END()
