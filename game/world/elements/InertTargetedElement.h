// A targeted element that does nothing itself, and its marker slots.
#pragma once
#include "game/framework/containers/SlotList.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/elements/DiagnosticsProbe.h"

class MarkerSlotList final : public SlotList<MarkerComponent>
{
    REDER_CLASS(MarkerSlotList, SlotList<MarkerComponent>);
};

class InertTargetedElement final : public TargetedElement
{
    REDER_CLASS(InertTargetedElement, TargetedElement);
    void StartInSpace(Ref<LevelSpace>) override {}
};
