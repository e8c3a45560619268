// The pager of the map's canvas: its value is the shown page as a fraction of the page count;
// any change of the value steps one page, at most once every 0.15 s; a press opens the overview.
#pragma once
#include "game/presentation/menus/MenuNavigator.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "packages/ui-toolkit/core/Selectable.h"

class MapSession;

class MapPager final : public RederEngine::UI::Selectable, public ISelectableControl
{
    REDER_CLASS(MapPager, RederEngine::UI::Selectable);
    static constexpr float kStepSeconds = 0.15f;
    static constexpr float kChangeEpsilon = 0.001f;
    static constexpr int32_t kAdjustKind = 3;
    static constexpr float kAdjustRate = 0.5f;

    void ctor();
    float get_Value() override;
    void set_Value(float x) override;
    void Start() override;
    void OnNavigatorState(int32_t state);
    void HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record) override;
    int32_t get_AdjustKind() { return kAdjustKind; }
    float get_AdjustRate() { return kAdjustRate; }
    // As a pad-navigation item: an adjustable control the navigator steps page by page; its
    // press enters the overview as a click does.
    bool get_IsOn() override { return false; }
    void set_IsOn(bool) override {}
    void Click() override;
    int32_t get_Kind() override { return get_AdjustKind(); }
    int32_t get_IsHorizontal() override { return 1; }
    float get_AdjustSpeed() override { return get_AdjustRate(); }

    Ref<MapSession> map;
    float lastStepTime;
};
