// Screen-space UI sizing: a canvas scaler that follows the screen's density, and a component that
// scales its object uniformly to fit its parent rectangle.
#pragma once
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine
{
class Canvas;
}

// Canvas scale factor = scale x dots per inch (the fallback when the screen reports none),
// refreshed when a setting changes and when the screen's size does.
class DpiCanvasScaler final : public RederEngine::UI::UIComponent
{
    REDER_CLASS(DpiCanvasScaler, RederEngine::UI::UIComponent);
    static constexpr float kFallbackDpi = 96.0f;

    void ctor();
    int32_t get_Mode() { return mode; }
    void set_Mode(int32_t value);
    float get_Scale() { return scale; }
    // A nearly equal value changes nothing.
    void set_Scale(float value);
    float get_FallbackDpi() { return fallbackDpi; }
    void set_FallbackDpi(float value);
    void OnEnable() override;
    void Refresh();
    void Update();

    int32_t mode;
    float scale;
    float fallbackDpi;
    Ref<RederEngine::Canvas> canvas;
    int32_t lastScreenWidth;
    int32_t lastScreenHeight;
};

// 1 fit inside, 2 cover, 3 parent width, 4 parent height; any other mode makes the current x
// scale uniform. Without a parent the refresh raises NullReferenceException.
class ParentFitScaler final : public RederEngine::UI::UIComponent
{
    REDER_CLASS(ParentFitScaler, RederEngine::UI::UIComponent);
    void OnEnable() override { Refresh(); }
    void OnRectTransformDimensionsChange() override { Refresh(); }
    void Refresh();

    int32_t fitMode;
};

bool ApproximatelyEqual(float a, float b);
