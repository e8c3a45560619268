#include "engine/scripting/bindings/NativeClassRegistration.h"

#include "engine/objects/CoreModuleClasses.h"

namespace
{
const NativeClassEntry* s_Classes = nullptr;
size_t s_NativeClassCount = 0;
const StaticModuleRegistration* s_Modules = nullptr;
size_t s_ModuleCount = 0;
} // namespace

void SetNativeClassList(const NativeClassEntry* entries, size_t count)
{
    s_Classes = entries;
    s_NativeClassCount = count;
}

void RegisterAllNativeClasses()
{
    RegisterCoreModuleClasses();
    for (size_t i = 0; i < s_NativeClassCount; ++i)
        s_Classes[i].registerClass(s_Classes[i].module);
}

void SetStaticModuleList(const StaticModuleRegistration* modules, size_t count)
{
    s_Modules = modules;
    s_ModuleCount = count;
}

void RegisterStaticModules()
{
    for (size_t i = 0; i < s_ModuleCount; ++i)
        s_Modules[i]();
}
