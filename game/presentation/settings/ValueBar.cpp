#include "game/presentation/settings/ValueBar.h"

#include "packages/ui-toolkit/core/Slider.h"

namespace UI = RederEngine::UI;

bool ValueBar::IsHorizontal()
{
    const UI::SliderDirection direction = slider->get_direction();
    return direction == UI::SliderDirection::LeftToRight || direction == UI::SliderDirection::RightToLeft;
}

float ValueBar::get_Value()
{
    return slider->get_value();
}

void ValueBar::set_Value(float value)
{
    slider->set_value(value);
}

REDER_CLASS_BEGIN(ValueBar, "", "ValueBar")
    REDER_FIELD(slider);
    REDER_FIELD(step);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(IsHorizontal);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
REDER_CLASS_END()
