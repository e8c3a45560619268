#include "packages/ui-toolkit/core/AxisControl.h"

#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
AxisArrow ArrowOnAxisControl(Selectable& control, NavDirection direction, bool horizontal, bool reversed)
{
    const float forward = reversed ? -1.0f : 1.0f;
    switch (direction)
    {
    case NavDirection::Left:
        return {!horizontal || IsAlive(control.NeighbourLeft()), -forward};
    case NavDirection::Right:
        return {!horizontal || IsAlive(control.NeighbourRight()), forward};
    case NavDirection::Up:
        return {horizontal || IsAlive(control.NeighbourUp()), forward};
    case NavDirection::Down:
        return {horizontal || IsAlive(control.NeighbourDown()), -forward};
    case NavDirection::None:
        break;
    }
    return {};
}

Ref<Selectable> AxisControlNeighbour(Selectable& control, NavDirection direction, bool horizontal)
{
    const bool alongAxis = (direction == NavDirection::Left || direction == NavDirection::Right) == horizontal;
    if (control.get_navigation().m_Mode == NavigationMode::Automatic && alongAxis)
        return nullptr;
    switch (direction)
    {
    case NavDirection::Left:
        return control.Selectable::NeighbourLeft();
    case NavDirection::Right:
        return control.Selectable::NeighbourRight();
    case NavDirection::Up:
        return control.Selectable::NeighbourUp();
    case NavDirection::Down:
        return control.Selectable::NeighbourDown();
    case NavDirection::None:
        break;
    }
    return nullptr;
}
} // namespace RederEngine::UI
