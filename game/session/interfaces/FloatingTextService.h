// FloatingTextService: short texts (scores, notices) that float in front of the camera, grow in
// from 1.3 times their size while fading in, hold, then grow and fade out again. Texts shown
// together stack in rows 0, -1, 1, -2, 2 ... by the first free slot. Runs on unscaled time.
// Every area may show a text, so the header sits with the session;
// game/world/contraptions/FloatingTextService.cpp defines it beside the camera it floats before.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "game/framework/containers/SlotList.h"

class TimerService;

namespace RederEngine
{
class TextMesh;
}

class FloatingTextService final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FloatingTextService, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<FloatingTextService> instance;
    };

    void ctor();
    // Without a live instance the text is logged as a warning instead.
    static void Show(const Ref<System::String>& text);
    static Ref<FloatingTextService> get_Instance() { return StaticsOf<FloatingTextService>().instance; }
    // A second instance logs both and throws.
    void Awake();
    void Update();
    void ShowText(const Ref<System::String>& text);
    // The stack row of slot k: 0, -1, 1, -2, 2 ...
    static int32_t RowOf(int32_t slot) { return slot % 2 == 0 ? slot / 2 : -(slot / 2) - 1; }

    Ref<TimerService> timers;
    float lineSpacing;
    float depth;
    float lifeTime;
    float fadeTime;
    float textScale;
    RederEngine::Color textColor;
    Ref<RederEngine::TextMesh> textPrefab;
    Ref<SlotList<RederEngine::TextMesh>> slots;
};
