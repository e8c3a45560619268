#include "game/presentation/settings/OptionTogglePage.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/settings/SettingsRow.h"

Ref<SettingsPage::RowGroups> OptionTogglePage::GetRows()
{
    ThrowNew<System::NotImplementedException>();
}

void OptionTogglePage::Tick(const Ref<SettingsMenu>&)
{
    ThrowNew<System::NotImplementedException>();
}

void OptionTogglePage::BindRows(const Ref<RowList>& rows, const Ref<SettingsMenu>& menu)
{
    BindPlatformToggle((*rows)[0], menu);
}

void OptionTogglePage::BindPlatformToggle(const Ref<SettingsRow>& row, const Ref<SettingsMenu>& menu)
{
    const bool on = OptionStore::GetPlatformOptions(OptionStore::get_Current())->value == 1;
    row->BindToggle(on, SettingsRow::BoolListener::FromLambda([menu](bool value) {
        Ref<OptionStore> store = OptionStore::get_Current();
        Ref<PlatformOptions> options = OptionStore::GetPlatformOptions(store);
        options->value = value ? 1 : 0;
        OptionStore::SetPlatformOptions(store, options);
        menu->PostSwitchSound(value);
    }));
}

REDER_CLASS_BEGIN(OptionTogglePage, "", "OptionTogglePage")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetRows);
    REDER_METHOD(BindRows);
    REDER_METHOD(Tick);
    REDER_METHOD(BindPlatformToggle);
REDER_CLASS_END()
