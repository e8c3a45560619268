// MeterElement: the level element that shows the UI manager's segment meter with its units and
// takes one away per input 1, reporting the units left on output 0.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"

class SegmentMeter;

class MeterElement final : public PointElement
{
    REDER_CLASS(MeterElement, PointElement);
    static constexpr int32_t kRemoveOne = 1;
    static constexpr int32_t kDefaultCount = 4;

    void ctor() { count = kDefaultCount; }
    Ref<System::Object> get_Data() { return data; }
    void set_Data(Ref<System::Object> value) { data = value; }
    // Input 1 removes a unit, any other shows the meter afresh; the reply is always 0.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void ReportCurrent();
    // The meter of the UI manager that runs; none before one is made.
    static Ref<SegmentMeter> GetMeter();

    int32_t count;
    bool halves;
    Ref<System::Object> data;
};
