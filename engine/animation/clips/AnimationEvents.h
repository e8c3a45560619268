// The managed side of animation events: the RederEngine.AnimationEvent object handed to methods
// that take one.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/animation/clips/AnimationEvent.h"

struct ManagedClass;

// The field block of a managed AnimationEvent (after the object header).
constexpr size_t kManagedAnimationEventFieldBytes = 100;

// RederEngine.AnimationEvent of the animation module (or the core module); null without one.
ManagedClass* GetManagedAnimationEventClass();
// Fills the field block: time, names, object, parameters, source, sender and the two info blocks.
void FillManagedAnimationEvent(const AnimationEvent& event, uint8_t* block);
