// TwoTogglesPage: two switches, the shared option (the cut-scenes' subtitles) and the running
// platform's option (the touch controls' layout).
#pragma once
#include "game/presentation/settings/SettingsPage.h"

class TwoTogglesPage final : public SettingsPage
{
    REDER_CLASS(TwoTogglesPage, SettingsPage);
    static constexpr const char* kSharedLabel = "options.subtitles";
    static constexpr const char* kPlatformLabel = "options.controls";

    Ref<RowGroups> GetRows() override { return OneGroup(kTogglePool, {kSharedLabel, kPlatformLabel}); }
    void BindRows(const Ref<RowList>& rows, const Ref<SettingsMenu>& menu) override;
    void Tick(const Ref<SettingsMenu>&) override {}
};
