#include "packages/ui-toolkit/core/AxisControl.h"

#include "api/ui/RectTransformUtility.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void ChangeAxisDirection(Selectable& control, int32_t oldDirection, int32_t newDirection, bool includeRectLayouts)
{
    if (!includeRectLayouts)
        return;
    Ref<RectTransform> own = As<RectTransform>(control.get_transform());
    const bool horizontal = DirectionIsHorizontal(newDirection);
    if (horizontal != DirectionIsHorizontal(oldDirection))
        RectTransformUtility::SwapLayoutAxes(own, true, true);
    if (DirectionIsReversed(newDirection) != DirectionIsReversed(oldDirection))
        RectTransformUtility::MirrorLayoutOnAxis(own, horizontal ? 0 : 1, true, true);
}

float ArrowStepOnAxisControl(Selectable& control, Ref<AxisEventRecord> record, int32_t direction)
{
    if (!control.IsActive() || !control.CanInteract())
    {
        control.Selectable::HandleMove(record);
        return 0.0f;
    }
    const bool horizontal = DirectionIsHorizontal(direction);
    const float forward = DirectionIsReversed(direction) ? -1.0f : 1.0f;
    bool navigate = false;
    float sign = 0.0f;
    switch (record->moveDirection)
    {
    case NavDirection::Left:
        navigate = !horizontal || IsAlive(control.NeighbourLeft());
        sign = -forward;
        break;
    case NavDirection::Right:
        navigate = !horizontal || IsAlive(control.NeighbourRight());
        sign = forward;
        break;
    case NavDirection::Up:
        navigate = horizontal || IsAlive(control.NeighbourUp());
        sign = forward;
        break;
    case NavDirection::Down:
        navigate = horizontal || IsAlive(control.NeighbourDown());
        sign = -forward;
        break;
    case NavDirection::None:
        break;
    }
    if (!navigate)
        return sign;
    control.Selectable::HandleMove(record);
    return 0.0f;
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
