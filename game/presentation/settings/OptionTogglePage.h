// OptionTogglePage: one switch bound to the running platform's option. Unfinished: it answers no
// rows and no tick (both throw), so the menu does not place it.
#pragma once
#include "game/presentation/settings/SettingsPage.h"

class OptionTogglePage final : public SettingsPage
{
    REDER_CLASS(OptionTogglePage, SettingsPage);
    Ref<RowGroups> GetRows() override;
    void BindRows(const Ref<RowList>& rows, const Ref<SettingsMenu>& menu) override;
    void Tick(const Ref<SettingsMenu>& menu) override;
    // The platform option's switch: 1 on, 0 off, saved at once with the menu's switch sound.
    static void BindPlatformToggle(const Ref<SettingsRow>& row, const Ref<SettingsMenu>& menu);
};
