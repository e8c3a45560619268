// Holds a colour and hands it to the listeners wired to it each time it is set (and, outside play,
// when refreshed in the editor). Setting the colour switches the component off.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/core/math/Color.h"

class ColorRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColorRelay, RederEngine::MonoBehaviour);

    class ColorEvent final : public RederEngine::Events::RederEvent1<RederEngine::Color>
    {
        REDER_CLASS(ColorEvent, RederEngine::Events::RederEvent1<RederEngine::Color>);
    };

    void ctor();
    void Apply() { onColor->Invoke(color); }
    void SetColor(float r, float g, float b, float a);
    void SetAlpha(float a);
    float get_Alpha() const { return color.a; }
    void set_Alpha(float a) { color.a = a; }
    void RefreshInEditor();

    Ref<ColorEvent> onColor;
    RederEngine::Color color;
};
