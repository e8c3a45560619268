#include "engine/scripting/runtime/ManagedLookup.h"

#include <atomic>
#include <cstring>
#include <string_view>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
std::atomic<const ManagedAssemblyTable*> s_AssemblyTable{nullptr};

// The last path component without its extension.
std::string StemOf(const std::string& name)
{
    const size_t slash = name.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = stem.rfind('.');
    return dot == std::string::npos ? stem : stem.substr(0, dot);
}

ManagedClass* FindNestedClass(ManagedClass* outer, std::string_view name)
{
    std::vector<ManagedClass*> nested;
    ManagedClassNestedTypes(outer, nested);
    for (ManagedClass* klass : nested)
        if (name == ManagedClassName(klass))
            return klass;
    return nullptr;
}

bool PassesOptions(ManagedMethod* method, uint32_t options)
{
    if ((options & kMethodLookupStaticOnly) != 0 && ManagedMethodIsInstance(method))
        return false;
    if ((options & kMethodLookupInstanceOnly) != 0 && !ManagedMethodIsInstance(method))
        return false;
    if ((options & kMethodLookupNoParameters) != 0 && ManagedMethodParameterCount(method) != 0)
        return false;
    return true;
}

bool HasParameterTypes(ManagedMethod* method, ManagedClass* const* parameterTypes, int32_t count)
{
    if (ManagedMethodParameterCount(method) != count)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        ManagedType* type = ManagedMethodParameterType(method, i);
        if (ManagedTypeIsByRef(type) || ManagedClassFromType(type) != parameterTypes[i])
            return false;
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Classes.

void ManagedAssemblyTable::Open(const std::vector<std::string>& names, const std::vector<int32_t>& kinds)
{
    m_Entries.clear();
    for (size_t i = 0; i < names.size(); ++i)
    {
        Entry entry{names[i], StemOf(names[i]), nullptr, i < kinds.size() ? kinds[i] : 0};
        if (!entry.name.empty())
            entry.image = ManagedAssemblyImage(FindManagedAssembly(entry.name.c_str()));
        m_Entries.push_back(std::move(entry));
    }
}

int32_t ManagedAssemblyTable::IndexOf(const char* name) const
{
    // Every class lookup by assembly comes here: the lengths reject most names without a compare.
    if (name == nullptr)
        return -1;
    const std::string_view wanted(name);
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].image != nullptr && (std::string_view(m_Entries[i].name) == wanted || std::string_view(m_Entries[i].stem) == wanted))
            return static_cast<int32_t>(i);
    return -1;
}

ManagedClass* ManagedAssemblyTable::FindClass(const char* assemblyFileName, const char* nameSpace, const char* name) const
{
    const int32_t index = IndexOf(assemblyFileName);
    if (index < 0)
        return nullptr;
    if (ManagedClass* klass = FindManagedClassInImage(m_Entries[static_cast<size_t>(index)].image, nameSpace, name))
        return klass;
    if (index != 0)
        return nullptr;
    for (size_t i = 1; i < m_Entries.size(); ++i)
        if (m_Entries[i].image != nullptr && (m_Entries[i].kind & kAssemblyKindFallbackMask) != 0)
            if (ManagedClass* klass = FindManagedClassInImage(m_Entries[i].image, nameSpace, name))
                return klass;
    return nullptr;
}

ManagedImage* ManagedAssemblyTable::GetImage(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_Entries[static_cast<size_t>(index)].image : nullptr;
}

const char* ManagedAssemblyTable::GetName(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_Entries[static_cast<size_t>(index)].name.c_str() : "";
}

int32_t ManagedAssemblyTable::IndexOfImage(const ManagedImage* image) const
{
    for (size_t i = 0; image != nullptr && i < m_Entries.size(); ++i)
        if (m_Entries[i].image == image)
            return static_cast<int32_t>(i);
    return -1;
}

void SetManagedAssemblyTable(const ManagedAssemblyTable* table)
{
    s_AssemblyTable.store(table, std::memory_order_release);
}

ManagedClass* FindManagedClassByAssembly(const char* assemblyFileName, const char* nameSpace, const char* name)
{
    if (assemblyFileName == nullptr || nameSpace == nullptr || name == nullptr)
        return nullptr;
    if (strcmp(assemblyFileName, kCorlibImageName) == 0)
        return FindManagedClassInImage(GetCorlibImage(), nameSpace, name);
    const ManagedAssemblyTable* table = s_AssemblyTable.load(std::memory_order_acquire);
    return table ? table->FindClass(assemblyFileName, nameSpace, name) : nullptr;
}

ManagedClass* FindManagedClass(const char* assemblyFileName, const char* nameSpace, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* slash = strchr(name, '/');
    if (slash == nullptr)
        return FindManagedClassByAssembly(assemblyFileName, nameSpace, name);

    const std::string outermost(name, static_cast<size_t>(slash - name));
    ManagedClass* klass = FindManagedClassByAssembly(assemblyFileName, nameSpace, outermost.c_str());
    while (klass != nullptr && slash != nullptr && slash[1] != '\0')
    {
        const char* segment = slash + 1;
        slash = strchr(segment, '/');
        const size_t length = slash ? static_cast<size_t>(slash - segment) : strlen(segment);
        klass = FindNestedClass(klass, std::string_view(segment, length));
    }
    return klass;
}

ManagedClass* FindManagedClassOrLogError(const char* assemblyFileName, const char* nameSpace, const char* name)
{
    ManagedClass* klass = FindManagedClass(assemblyFileName, nameSpace, name);
    if (klass == nullptr)
    {
        const core::string message = FormatString("Unable to find type [%s]%s.%s", assemblyFileName ? assemblyFileName : "", nameSpace ? nameSpace : "", name ? name : "");
        DebugStringToFile(message.c_str(), "", 0, kError);
    }
    return klass;
}

// ---------------------------------------------------------------------------------------------
// Methods.

ManagedMethod* FindManagedMethod(const char* assemblyFileName, const char* nameSpace, const char* className, const char* methodName)
{
    ManagedClass* klass = FindManagedClass(assemblyFileName, nameSpace, className);
    return klass ? FindManagedMethodByName(klass, methodName, -1) : nullptr;
}

ManagedMethod* FindManagedMethodOrLogError(const char* assemblyFileName, const char* nameSpace, const char* className, const char* methodName)
{
    ManagedMethod* method = FindManagedMethod(assemblyFileName, nameSpace, className, methodName);
    if (method == nullptr)
    {
        const core::string message = FormatString("Unable to find method %s in [%s]%s.%s", methodName ? methodName : "", assemblyFileName ? assemblyFileName : "",
                                                  nameSpace ? nameSpace : "", className ? className : "");
        DebugStringToFile(message.c_str(), "", 0, kError);
    }
    return method;
}

ManagedMethod* FindManagedMethodInClass(ManagedClass* klass, const char* name, int32_t parameterCount, uint32_t options)
{
    if (name == nullptr)
        return nullptr;
    std::vector<ManagedMethod*> methods;
    for (ManagedClass* c = klass; c != nullptr; c = ManagedClassParent(c))
    {
        methods.clear();
        ManagedClassMethods(c, methods);
        for (ManagedMethod* method : methods)
        {
            if (strcmp(ManagedMethodName(method), name) != 0 || method->isGenericDefinition)
                continue;
            if (parameterCount != -1 && ManagedMethodParameterCount(method) != parameterCount)
                continue;
            if (PassesOptions(method, options))
                return method;
        }
        if ((options & kMethodLookupDeclaredOnly) != 0)
            return nullptr;
    }
    return nullptr;
}

ManagedMethod* FindManagedMethodByName(ManagedClass* klass, const char* name, int32_t parameterCount)
{
    return FindManagedMethodInClass(klass, name, parameterCount, 0);
}

ManagedMethod* FindManagedMethodWithParameterTypes(ManagedClass* klass, const char* name, ManagedClass* const* parameterTypes, int32_t count)
{
    if (name == nullptr)
        return nullptr;
    std::vector<ManagedMethod*> methods;
    for (ManagedClass* c = klass; c != nullptr; c = ManagedClassParent(c))
    {
        methods.clear();
        ManagedClassMethods(c, methods);
        for (ManagedMethod* method : methods)
            if (strcmp(ManagedMethodName(method), name) == 0 && !method->isGenericDefinition && HasParameterTypes(method, parameterTypes, count))
                return method;
    }
    return nullptr;
}
