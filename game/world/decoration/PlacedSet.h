// PlacedSet: the pieces a layout with palettes was built into, by group and item, and the palette
// changes on them: applied at once or cross-faded on the batch queue's timers, with a change
// notification for subscribers.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/world/decoration/BatchColorRange.h"
#include "game/world/decoration/PlacementLayout.h"

class PaletteChangedHandler final : public DelegateOf<PaletteChangedHandler, void(int32_t, float)>
{
    REDER_CLASS(PaletteChangedHandler, System::MulticastDelegate);
};

class PlacedSet final : public System::Object
{
    REDER_CLASS(PlacedSet, System::Object);
    using Pieces = System::Array<System::Array<IPlaceable>>;
    void ctor() {}
    // One array of pieces per group, one slot per item (null where an item made nothing).
    void ctor(Ref<PlacementLayout> layout);

    void Init(int32_t paletteIndex);
    int32_t get_PaletteIndex() const { return paletteIndex; }
    // Safe against concurrent adding and removing.
    void add_PaletteChanged(Ref<PaletteChangedHandler> handler);
    void remove_PaletteChanged(Ref<PaletteChangedHandler> handler);
    void RaisePaletteChanged(int32_t index, float duration);
    // A running transition goes on and overwrites these colours at its next step.
    void ApplyPalette(int32_t index, Ref<LayoutPalette> palette);
    // Starts from the colours shown now, so a transition started halfway does not jump.
    void TransitionTo(int32_t index, Ref<LayoutPalette> palette, float duration);
    void CaptureColors();
    void BlendStep(float t);

    Ref<Pieces> instances;
    Ref<ColorUpdateQueue> updateQueue;
    Ref<PlacementLayout> layout;
    Ref<System::Array<System::Array<RederEngine::Color>>> capturedItems;
    Ref<System::Array<RederEngine::Color>> capturedExtras;
    Ref<LayoutPalette> targetPalette;
    int32_t previousPaletteIndex;
    int32_t paletteIndex;
    float blend;
    Ref<TimerEntry> runningTimer;
    Ref<PaletteChangedHandler> paletteChanged;
};
