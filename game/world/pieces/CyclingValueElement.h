// Hands out the entries of an integer list one after the other, keeping a separate position per
// channel. Input 0 (a float, rounded to the nearest channel, halves to even) fires output 0 with
// the channel's value and advances it, wrapping after the last entry; any other input resets every
// channel to the first entry.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"

class CyclingValueElement final : public PointElement
{
    REDER_CLASS(CyclingValueElement, PointElement);
    void Awake();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Transform> get_Reference() { return reference; }
    void set_Reference(Ref<RederEngine::Transform> value) { reference = value; }
    // The element's point is read in `reference` while it is set.
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;

    Ref<RederEngine::Transform> reference;
    Ref<System::Array<int32_t>> values;
    int32_t channelCount;
    Ref<System::Array<int32_t>> positions;
};
