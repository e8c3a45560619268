#include "game/presentation/settings/TwoTogglesPage.h"

#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/SharedOptions.h"
#include "game/presentation/settings/OptionSwitch.h"
#include "game/presentation/settings/OptionTogglePage.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/settings/SettingsRow.h"

void TwoTogglesPage::BindRows(const Ref<RowList>& rows, const Ref<SettingsMenu>& menu)
{
    Ref<SharedOptions> shared = OptionStore::GetSharedOptions(OptionStore::get_Current());
    (*rows)[0]->BindToggle(shared->flagA, SettingsRow::BoolListener::FromLambda([menu](bool on) {
        Ref<OptionStore> store = OptionStore::get_Current();
        Ref<SharedOptions> options = OptionStore::GetSharedOptions(store);
        options->flagA = on;
        OptionStore::SetSharedOptions(store, options);
        OptionSwitch::ShowStoredEverywhere();
        menu->PostSwitchSound(on);
    }));
    OptionTogglePage::BindPlatformToggle((*rows)[1], menu);
}

REDER_CLASS_BEGIN(TwoTogglesPage, "", "TwoTogglesPage")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetRows);
    REDER_METHOD(BindRows);
    REDER_METHOD(Tick);
REDER_CLASS_END()
