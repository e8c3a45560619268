// A logic element that brings chance into wiring: a random number between its bounds, or a run of
// distinct whole numbers from its lower bound up.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"

// Inputs: 0 generate, 1 set min, 2 set max, 3 draw v distinct integers min, min + 1, ... in random
// order (at most as many as the range holds). Values go out on output 0.
class RandomGeneratorElement final : public PointElement
{
    REDER_CLASS(RandomGeneratorElement, PointElement);
    static constexpr int32_t kIntegerMode = 1;
    static constexpr int32_t kGenerateOnStart = 2;
    void Start();
    void Generate();
    // Whole numbers from min rounded (inclusive) to max rounded (exclusive), halves to even.
    static void IntegerBounds(float min, float max, int32_t& low, int32_t& high);
    void DrawDistinct(float count);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float min;
    float max;
    int32_t options;
};
