#include "game/world/pieces/ColorRelay.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void ColorRelay::ctor()
{
    onColor = New<ColorEvent>();
    color = {0.5f, 0.5f, 0.5f, 0.5f};
}

void ColorRelay::SetColor(float r, float g, float b, float a)
{
    color = {r, g, b, a};
    set_enabled(false);
    Apply();
}

void ColorRelay::SetAlpha(float a)
{
    color.a = a;
    set_enabled(false);
    Apply();
}

void ColorRelay::RefreshInEditor()
{
    if (!RederEngine::Application::get_isPlaying() && onColor.Get() != nullptr)
        Apply();
}

REDER_CLASS_BEGIN(ColorRelay::ColorEvent, "", "ColorEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColorRelay, "", "ColorRelay")
    REDER_FIELD(onColor);
    REDER_FIELD(color);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Apply);
    REDER_METHOD(SetColor);
    REDER_METHOD(SetAlpha);
    REDER_METHOD(get_Alpha);
    REDER_METHOD(set_Alpha);
    REDER_METHOD(RefreshInEditor);
REDER_CLASS_END()
