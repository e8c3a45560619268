// SettingsPage: what builds one page of the settings menu: its rows (groups of row descriptors,
// made once and kept), the binding of the spawned rows to the options, and a per-frame tick.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include <initializer_list>
#include "engine/scripting/runtime/ManagedList.h"

class SettingsMenu;
class SettingsRow;

// One row a page asks for: the pool it comes from and its label's localisation key.
class RowDescriptor final : public System::Object
{
    REDER_CLASS(RowDescriptor, System::Object);
    void ctor(uint32_t key, const Ref<System::String>& label)
    {
        poolKey = key;
        labelKey = label;
    }
    uint32_t poolKey;
    Ref<System::String> labelKey;
};

class SettingsPage : public System::Object
{
    REDER_CLASS(SettingsPage, System::Object);
    using RowGroup = System::Collections::Generic::List<RowDescriptor>;
    using RowGroups = System::Collections::Generic::List<RowGroup>;
    using RowList = System::Collections::Generic::List<SettingsRow>;
    static constexpr uint32_t kSeparatorPool = 0;
    static constexpr uint32_t kTogglePool = 2;
    static constexpr uint32_t kValueBarPool = 4;

    virtual Ref<RowGroups> GetRows() = 0;
    // The spawned rows, in the order of GetRows.
    virtual void BindRows(const Ref<RowList>& rows, const Ref<SettingsMenu>& menu) = 0;
    virtual void Tick(const Ref<SettingsMenu>& menu) = 0;

    // One group of rows from one pool with these labels, made on the first call and kept.
    Ref<RowGroups> OneGroup(uint32_t poolKey, std::initializer_list<const char*> labelKeys);

    Ref<RowGroups> rows;
};
