// ScrollPage: one value bar (the credits) that scrolls down by itself at the menu's auto-scroll
// speed, and stands while a pointer rests on it and for 0.3 s after the player last moved it.
#pragma once
#include "game/presentation/settings/SettingsPage.h"

class ValueBar;

class ScrollPage final : public SettingsPage
{
    REDER_CLASS(ScrollPage, SettingsPage);
    static constexpr const char* kBarLabel = "settings.credits";
    static constexpr float kRestSeconds = 0.3f;
    static constexpr float kChangeThreshold = 0.0001f;

    Ref<RowGroups> GetRows() override { return OneGroup(kValueBarPool, {kBarLabel}); }
    void BindRows(const Ref<RowList>& rows, const Ref<SettingsMenu>& menu) override;
    void Tick(const Ref<SettingsMenu>& menu) override;
    void OnBarChanged(float value);

    Ref<ValueBar> bar;
    float lastInputTime;
    float lastValue;
    bool ownChange;
};
