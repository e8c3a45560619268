#include "game/world/elements/TypeReference.h"
#include "game/world/elements/DiagnosticsProbe.h"

#include <string>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/framework/kinds/GameAssemblyName.h"

namespace
{
ManagedClass* FindByFullName(const std::string& fullName)
{
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    for (const char* assembly : {kGameAssemblyFileName, "RederEngine.CoreModule.dll"})
        if (ManagedClass* found = FindManagedClass(assembly, nameSpace.c_str(), name.c_str()))
            return found;
    return FindManagedClassInImage(GetCorlibImage(), nameSpace.c_str(), name.c_str());
}
} // namespace

Ref<System::Type> TypeReference::get_Type()
{
    if (typeName && typeName->get_Length() > 0)
        if (ManagedClass* found = FindByFullName(typeName->ToUtf8()))
            return static_cast<System::Type*>(ManagedClassTypeObject(found));
    return RederEngine::TypeOfClass<MarkerComponent>();
}

void TypeReference::set_Type(Ref<System::Type> value)
{
    typeName = value ? value->get_FullName() : nullptr;
}

REDER_CLASS_BEGIN(TypeReference, "", "TypeReference")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(owner);
    REDER_FIELD(context);
    REDER_FIELD(typeName);
    REDER_CONSTRUCTOR(void(Ref<System::Object>));
    REDER_METHOD(get_Type);
    REDER_METHOD(set_Type);
REDER_CLASS_END()
