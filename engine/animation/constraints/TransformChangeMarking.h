// Writes one transform's local position, rotation and scale into its hierarchy block and marks
// the interested systems of the entry and its descendants, as every animation write does.
#pragma once
#include <cstdint>
#include "engine/objects/TransformHierarchy.h"

// The rotation is stored normalised (identity when its squared length is not above 1e-30).
// Answers whether any value changed; equal values mark nothing. The caller queues the block.
bool SetLocalTRSWithChangeMarking(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position, const Quaternionf& rotation,
                                  const Vector3f& scale, uint64_t extraSystems = 0);
