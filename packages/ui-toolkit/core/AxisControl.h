// What the arrows do to a one-axis control (a slider, a scrollbar): along its axis they step its
// value, unless a neighbour that way takes the selection; across it they navigate.
#pragma once
#include "packages/ui-toolkit/core/Selectable.h"

namespace RederEngine::UI
{
struct AxisArrow
{
    bool navigate = false;
    float sign = 0.0f;   // the step's direction along the axis; 0 for a move without direction
};

AxisArrow ArrowOnAxisControl(Selectable& control, NavDirection direction, bool horizontal, bool reversed);

// Under automatic navigation a one-axis control has no neighbour along its axis, so those
// arrows are left to its value.
Ref<Selectable> AxisControlNeighbour(Selectable& control, NavDirection direction, bool horizontal);
} // namespace RederEngine::UI
