#include "game/presentation/settings/SettingsPage.h"

#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/settings/SettingsRow.h"

Ref<SettingsPage::RowGroups> SettingsPage::OneGroup(uint32_t poolKey, std::initializer_list<const char*> labelKeys)
{
    if (rows)
        return rows;
    Ref<RowGroup> group = New<RowGroup>();
    for (const char* label : labelKeys)
        group->Add(New<RowDescriptor>(poolKey, Str(label)));
    rows = New<RowGroups>();
    rows->Add(group);
    return rows;
}

REDER_CLASS_BEGIN(RowDescriptor, "", "RowDescriptor")
    REDER_FIELD(poolKey);
    REDER_FIELD(labelKey);
    REDER_CONSTRUCTOR(void(uint32_t, const Ref<System::String>&));
REDER_CLASS_END()

REDER_CLASS_BEGIN(SettingsPage, "", "SettingsPage")
    d.Flags(kTypeAttributePublic | kTypeAttributeAbstract);
    REDER_FIELD_ACCESS(rows, kFieldPrivate);
    REDER_METHOD(GetRows);
    REDER_METHOD(BindRows);
    REDER_METHOD(Tick);
REDER_CLASS_END()
