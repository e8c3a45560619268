// Fades a colour relay's alpha in, holds it and fades it out, on the game clock.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/world/pieces/ColorRelay.h"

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
    Ref<ColorRelay> target;
    int32_t phase;
    float fullAlpha;

private:
    bool End(float alpha);
};
