// Two numbers for readers that keep what they read of the scene (the UI layout): the structure
// stamp changes with every change of any GameObject's component list, the activity of any
// GameObject or Behaviour, or any Transform's list of children; the placement stamp with every
// change of a RectTransform's values or rectangle, or of a rect offset's sides. What a reader
// kept of either still holds while its number stays.
#pragma once
#include <atomic>
#include <cstdint>

uint64_t GetStructureStamp();
// The counter itself, for readers that look at it very often.
const std::atomic<uint64_t>* GetStructureStampLocation();
// Moves the stamp on and answers the new value. Safe on any thread.
uint64_t AdvanceStructureStamp();

uint64_t GetPlacementStamp();
void AdvancePlacementStamp();
