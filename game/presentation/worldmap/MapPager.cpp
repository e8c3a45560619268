#include "game/presentation/worldmap/MapPager.h"

#include "api/core/Time.h"
#include "game/session/interfaces/MapSession.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "game/presentation/worldmap/MapNavigator.h"

void MapPager::ctor()
{
    Selectable::ctor();
    // Far enough back that the first step is never held back.
    lastStepTime = -1000.0f;
}

float MapPager::get_Value()
{
    const int32_t count = map->get_PageCount();
    if (count <= 1)
        return 0.0f;
    return static_cast<float>(map->get_ShownPage() / (count - 1));
}

void MapPager::set_Value(float x)
{
    const float a = get_Value();
    int32_t b = map->get_ShownPage();
    if (x - a < -kChangeEpsilon)
    {
        if (--b < 0)
            return;
    }
    else if (x - a > kChangeEpsilon)
    {
        if (++b >= map->get_PageCount() || b > map->get_LastOpenPage())
            return;
    }
    else
        return;
    const float now = RederEngine::Time::get_unscaledTime();
    if (!(now - lastStepTime > kStepSeconds))
        return;
    lastStepTime = now;
    map->MoveToPageFast(b);
}

void MapPager::Start()
{
    Selectable::Start();
    Ref<MapPager> self = this;
    if (map && map->get_Navigator())
        map->get_Navigator()->stateChanged = System::ActionOf<int32_t>::FromLambda([self](int32_t state) { self->OnNavigatorState(state); });
}

void MapPager::OnNavigatorState(int32_t state)
{
    if (state == 1 && map->get_ViewMode() != MapSession::kPageView)
        map->SnapToNearestPage();
}

void MapPager::HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record)
{
    if (record->button == RederEngine::UI::PointerButton::Left)
        Click();
}

void MapPager::Click()
{
    if (IsActive() && get_interactable())
        map->TryEnterOverview();
}

REDER_CLASS_BEGIN(MapPager, "", "MapPager")
    REDER_IMPLEMENTS(ISelectableControl);
    REDER_FIELD(map);
    REDER_FIELD(lastStepTime);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(Click);
    REDER_METHOD(Start);
    REDER_METHOD(OnNavigatorState);
    REDER_METHOD(get_AdjustKind);
    REDER_METHOD(get_AdjustRate);
REDER_CLASS_END()
