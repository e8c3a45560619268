// TwoTogglesPage: two switches, the shared option and the running platform's option.
#pragma once
#include "game/ui/settings/SettingsPage.h"

class TwoTogglesPage final : public SettingsPage
{
    REDER_CLASS(TwoTogglesPage, SettingsPage);
    static constexpr const char* kSharedLabel = "settings.shared_switch";
    static constexpr const char* kPlatformLabel = "settings.platform_switch";

    Ref<RowGroups> GetRows() override { return OneGroup(kTogglePool, {kSharedLabel, kPlatformLabel}); }
    void BindRows(const Ref<RowList>& rows, const Ref<SettingsMenu>& menu) override;
    void Tick(const Ref<SettingsMenu>&) override {}
};
