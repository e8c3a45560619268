// Types that stored data and tools refer to by name; none of them has behaviour. The records are
// empty; the list is a slot list of markers; the element answers nothing at level start.
#pragma once
#include "game/framework/containers/SlotList.h"
#include "game/world/level/LevelElement.h"
#include "game/world/mechanics/DiagnosticsProbe.h"

class HolderRecord final : public System::Object
{
    REDER_CLASS(HolderRecord, System::Object);
    void ctor() {}
};

// Kept with the pressure button's data.
class PressureButtonRecord final : public System::Object
{
    REDER_CLASS(PressureButtonRecord, System::Object);
    void ctor() {}
};

// Kept with the detach element's data.
class DetachRecord final : public System::Object
{
    REDER_CLASS(DetachRecord, System::Object);
    void ctor() {}
};

class MarkerSlotList final : public SlotList<MarkerComponent>
{
    REDER_CLASS(MarkerSlotList, SlotList<MarkerComponent>);
};

class InertTargetedElement final : public TargetedElement
{
    REDER_CLASS(InertTargetedElement, TargetedElement);
    void StartInSpace(Ref<LevelSpace>) override {}
};
