// What a one-axis control (a slider, a scrollbar) shares: its direction (0 left to right,
// 1 right to left, 2 bottom to top, 3 top to bottom) gives its axis and sense; along the axis the
// arrows step its value, unless a neighbour that way takes the selection; across it they navigate.
#pragma once
#include "packages/ui-toolkit/core/Selectable.h"

namespace RederEngine::UI
{
inline bool DirectionIsHorizontal(int32_t direction) { return direction == 0 || direction == 1; }
inline bool DirectionIsReversed(int32_t direction) { return direction == 1 || direction == 3; }

// The component of v along the axis (x horizontal, y vertical).
inline float& AlongAxis(Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }

// Sets the direction through setDirection and, when asked, swaps or mirrors the control's own
// layout so its children follow the new axis and sense.
void ChangeAxisDirection(Selectable& control, int32_t oldDirection, int32_t newDirection, bool includeRectLayouts);

// The step a move asks of the control's value: -1, +1, or 0 when the move navigates instead (then
// it has already been handed to the selectable's navigation).
float ArrowStepOnAxisControl(Selectable& control, Ref<AxisEventRecord> record, int32_t direction);

// Under automatic navigation a one-axis control has no neighbour along its axis, so those
// arrows are left to its value.
Ref<Selectable> AxisControlNeighbour(Selectable& control, NavDirection direction, bool horizontal);
} // namespace RederEngine::UI
