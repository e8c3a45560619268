#include "engine/serialize/FieldRenameRegistry.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/TypeTreeReadPlan.h"

namespace
{
FieldRenameRegistry* s_Registry = nullptr;

void CreateFieldRenameRegistry(void*)
{
    s_Registry = REDER_NEW(FieldRenameRegistry, kMemSerialization)(kMemSerialization, false);
}

void DestroyFieldRenameRegistry(void*)
{
    REDER_DELETE(s_Registry, kMemSerialization);
    s_Registry = nullptr;
}

RuntimeInitializeAndCleanup s_RegistryLifetime(CreateFieldRenameRegistry, DestroyFieldRenameRegistry);
} // namespace

FieldRenameRegistry::FieldRenameRegistry(MemLabelId label, bool copyNames) : m_Label(label), m_CopyNames(copyNames), m_Renames(label)
{
}

core::string FieldRenameRegistry::Keep(const char* text) const
{
    return m_CopyNames ? core::string(text, std::strlen(text), m_Label) : core::string::CreateReference(text);
}

void FieldRenameRegistry::Register(const char* classTypeName, const char* oldName, const char* newName)
{
    if (IsOldName(classTypeName, newName, oldName))
        return;
    InvalidateTypeTreeReadPlans();
    m_Renames.push_back(Rename{Keep(classTypeName), Keep(newName), Keep(oldName)});
}

bool FieldRenameRegistry::IsOldName(const char* classTypeName, const char* fieldName, const char* storedName) const
{
    for (const Rename& rename : m_Renames)
    {
        if (rename.oldName.compare(storedName) == 0 && rename.fieldName.compare(fieldName) == 0 && rename.classTypeName.compare(classTypeName) == 0)
            return true;
    }
    return false;
}

const FieldRenameRegistry* GetFieldRenameRegistry()
{
    return s_Registry;
}

void RegisterFieldRename(const char* classTypeName, const char* oldName, const char* newName)
{
    if (s_Registry == nullptr)
    {
        ErrorString("RegisterFieldRename called outside the engine's life.");
        return;
    }
    s_Registry->Register(classTypeName, oldName, newName);
}

void RegisterFieldRenameForDerivedClasses(const char* classTypeName, const char* oldName, const char* newName)
{
    RegisterFieldRename(classTypeName, oldName, newName);
    const TypeRecord* type = FindTypeByName(classTypeName);
    if (type == nullptr)
        return;
    dynamic_array<const TypeRecord*> derived(kMemTempAlloc);
    FindAllDerivedClasses(type, derived, true);
    for (const TypeRecord* record : derived)
        RegisterFieldRename(record->className, oldName, newName);
}
