#include "game/presentation/settings/ScrollPage.h"

#include <cmath>
#include "api/core/Time.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/settings/SettingsRow.h"
#include "game/presentation/settings/ValueBar.h"

void ScrollPage::BindRows(const Ref<RowList>& rows, const Ref<SettingsMenu>& menu)
{
    bar = (*rows)[0]->valueBar;
    bar->step = menu->barStep;
    lastInputTime = RederEngine::Time::get_unscaledTime();
    lastValue = 1.0f;
    Ref<ScrollPage> self = this;
    (*rows)[0]->BindBar(1.0f, SettingsRow::FloatListener::FromLambda([self](float value) { self->OnBarChanged(value); }));
}

void ScrollPage::OnBarChanged(float value)
{
    if (!ownChange && std::fabs(value - lastValue) > kChangeThreshold)
        lastInputTime = RederEngine::Time::get_unscaledTime();
    lastValue = value;
}

void ScrollPage::Tick(const Ref<SettingsMenu>& menu)
{
    const float now = RederEngine::Time::get_unscaledTime();
    // A pointer on the bar or the view holds the page, and the wait starts again when it leaves.
    if (menu->IsPointerOn(bar->get_gameObject()) || menu->IsPointerOn(menu->scrollView))
    {
        lastInputTime = now;
        return;
    }
    if (now - lastInputTime <= kRestSeconds)
        return;
    ownChange = true;
    bar->set_Value(bar->get_Value() - RederEngine::Time::get_unscaledDeltaTime() * menu->autoScrollSpeed);
    ownChange = false;
}

REDER_CLASS_BEGIN(ScrollPage, "", "ScrollPage")
    REDER_FIELD(bar);
    REDER_FIELD(lastInputTime);
    REDER_FIELD(lastValue);
    REDER_FIELD(ownChange);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetRows);
    REDER_METHOD(BindRows);
    REDER_METHOD(Tick);
    REDER_METHOD(OnBarChanged);
REDER_CLASS_END()
