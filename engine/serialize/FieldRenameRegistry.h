// Old names of renamed fields, so that data stored under an old name still reaches the field.
// The global registry lives from engine start-up to shutdown; classes fill it from their
// initialise callbacks. A type-tree read may add a registry of its own.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

class FieldRenameRegistry
{
public:
    // copyNames: the names are copied under the label; otherwise the caller's texts are kept and
    // must outlive the registry (the global registry keeps pointers: classes register literals).
    explicit FieldRenameRegistry(MemLabelId label, bool copyNames = true);

    // Under (class type name, current field name) the old name is accepted too.
    void Register(const char* classTypeName, const char* oldName, const char* newName);
    bool IsOldName(const char* classTypeName, const char* fieldName, const char* storedName) const;

private:
    struct Rename
    {
        core::string classTypeName;
        core::string fieldName;
        core::string oldName;
    };
    core::string Keep(const char* text) const;

    MemLabelId m_Label;
    bool m_CopyNames;
    dynamic_array<Rename> m_Renames;
};

// Null outside the engine's life.
const FieldRenameRegistry* GetFieldRenameRegistry();
void RegisterFieldRename(const char* classTypeName, const char* oldName, const char* newName);
// The same for the named class and every class derived from it that is not abstract.
void RegisterFieldRenameForDerivedClasses(const char* classTypeName, const char* oldName, const char* newName);
