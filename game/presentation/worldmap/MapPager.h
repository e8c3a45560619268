// The pager of the map's canvas: its value is the shown page as a fraction of the page count;
// any change of the value steps one page, at most once every 0.15 s; a press opens the overview.
#pragma once
#include "engine/scripting/runtime/ManagedException.h"
#include "packages/ui-toolkit/core/Selectable.h"

class MapSession;

class MapPager final : public RederEngine::UI::Selectable
{
    REDER_CLASS(MapPager, RederEngine::UI::Selectable);
    static constexpr float kStepSeconds = 0.15f;
    static constexpr float kChangeEpsilon = 0.001f;
    static constexpr int32_t kAdjustKind = 3;
    static constexpr float kAdjustRate = 0.5f;

    void ctor();
    float get_Value();
    void set_Value(float x);
    void Start() override;
    void OnNavigatorState(int32_t state);
    void HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record) override;
    int32_t get_AdjustKind() { return kAdjustKind; }
    float get_AdjustRate() { return kAdjustRate; }

    Ref<MapSession> map;
    float lastStepTime;
};
