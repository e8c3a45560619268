#include "game/world/effects/InputModeFader.h"

#include <algorithm>
#include <cmath>
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/interfaces/GameInput.h"

bool InputModeFader::IsHidden()
{
    return (hideInModes & GameInput::get_Mode()) != 0;
}

void InputModeFader::Start()
{
    SetAlpha(IsHidden() ? 0.0f : 1.0f);
}

void InputModeFader::Update()
{
    if (!groups || groups->get_Length() == 0)
        return;
    const float target = IsHidden() ? 0.0f : 1.0f;
    const float current = (*groups)[0]->get_alpha();
    if (std::fabs(target - current) < 1e-4f)
        return;
    const float step = RederEngine::Time::get_unscaledDeltaTime() / fadeTime;
    SetAlpha(current < target ? std::min(target, current + step) : std::max(target, current - step));
}

void InputModeFader::SetAlpha(float alpha)
{
    for (int32_t i = 0; groups && i < groups->get_Length(); ++i)
        (*groups)[i]->set_alpha(alpha);
}

REDER_CLASS_BEGIN(InputModeFader, "", "InputModeFader")
    REDER_FIELD(hideInModes);
    REDER_FIELD(fadeTime);
    REDER_FIELD(groups);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(IsHidden);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
