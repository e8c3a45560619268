// Fades a colour source's alpha in, holds it and fades it out, on the game clock.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class ColourEvent final : public DelegateOf<ColourEvent, void(RederEngine::Color)>
{
    REDER_CLASS(ColourEvent, System::MulticastDelegate);
};

// Stands in for the game's colour source until it lands: holds a colour and publishes every change
// through its event; setting it switches the component off.
class ColourSourceStandIn final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ColourSourceStandIn, RederEngine::MonoBehaviour);
    void ctor() { colour = {1.0f, 1.0f, 1.0f, 1.0f}; }
    float get_Alpha() { return colour.a; }
    void set_Alpha(float alpha);
    void SetColour(float r, float g, float b, float a);

    RederEngine::Color colour;
    Ref<ColourEvent> colourChanged;
};

class AlphaFader final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AlphaFader, RederEngine::MonoBehaviour);
    static constexpr int32_t kFadingIn = 0;
    static constexpr int32_t kHolding = 1;
    static constexpr int32_t kFadingOut = 2;
    static constexpr int32_t kDone = 3;
    void ctor();
    void Start();
    void Begin();
    void Stop() { set_enabled(false); }
    void Update() { Step(); }
    // False once the fader has nothing more to do (it is then off).
    bool Step();

    float fadeTime;
    float startTime;
    // Negative: hold for ever.
    float holdTime;
    Ref<ColourSourceStandIn> target;
    int32_t phase;
    float fullAlpha;

private:
    bool End(float alpha);
};
