// RederEngine.UI.CanvasScaler ("Layout/Canvas Scaler"): sets its root canvas's scale factor and
// reference pixels per unit every frame: a fixed pixel scale, a scale that follows the screen
// against a design resolution, or a physical size from the screen's DPI. World-space canvases get
// a fixed density for dynamic bitmaps.
#pragma once
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/math/Vector2.h"
#include "api/ui/Canvas.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
enum class CanvasScaleMode : int32_t
{
    FixedPixelSize = 0,
    ScaleWithScreen = 1,
    FixedPhysicalSize = 2,
};

enum class ScreenMatchMode : int32_t
{
    BlendWidthHeight = 0,
    ExpandToFit = 1,
    ShrinkToFit = 2,
};

enum class PhysicalUnit : int32_t
{
    Centimeters = 0,
    Millimeters = 1,
    Inches = 2,
    Points = 3,
    Picas = 4,
};

class CanvasScaler : public UIComponent, public ISerializationCallbackReceiver
{
    REDER_CLASS(CanvasScaler, UIComponent);

    void ctor();
    CanvasScaleMode GetScaleMode() { return m_ScaleMode; }
    void SetScaleMode(CanvasScaleMode value) { m_ScaleMode = value; }
    float GetReferencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float GetScaleFactor() { return m_ScaleFactor; }
    // At least 0.01; a value that is not finite is refused and the previous one kept.
    void SetScaleFactor(float value);
    Vector2 GetReferenceResolution() { return m_ReferenceResolution; }
    // Components within 0.00001 of zero move out to it, keeping their sign.
    void SetReferenceResolution(Vector2 value);
    ScreenMatchMode GetScreenMatchMode() { return m_ScreenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float GetWidthHeightBlend() { return m_WidthHeightBlend; }
    void SetWidthHeightBlend(float value) { m_WidthHeightBlend = value; }
    PhysicalUnit GetPhysicalUnit() { return m_PhysicalUnit; }
    void SetPhysicalUnit(PhysicalUnit value) { m_PhysicalUnit = value; }
    float GetFallbackDpi() { return m_FallbackDpi; }
    void SetFallbackDpi(float value) { m_FallbackDpi = value; }
    float GetSpriteDpi() { return m_SpriteDpi; }
    // At least 1.
    void SetSpriteDpi(float value);
    float GetDynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    void SetDynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    // Acts only on a live root canvas.
    virtual void Handle();
    virtual void HandleWorldSpace();
    virtual void HandleFixedPixelSize();
    virtual void HandleScaleWithScreen();
    virtual void HandleFixedPhysicalSize();
    // The scale of a screen of this size against the reference resolution.
    float ScreenMatchScale(Vector2 screenSize);
    static float UnitsPerInch(PhysicalUnit unit);
    // Only values that differ from the last ones written reach the canvas.
    void WriteScaleFactor(float scaleFactor);
    void WriteReferencePixelsPerUnit(float referencePixelsPerUnit);

    void OnEnable() override;
    void OnDisable() override;
    void Update() { Handle(); }
    void OnBeforeSerialize() override {}
    // Stored values get the setters' clamps.
    void OnAfterDeserialize() override;

    CanvasScaleMode m_ScaleMode;
    float m_ReferencePixelsPerUnit;
    float m_ScaleFactor;
    Vector2 m_ReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode;
    float m_WidthHeightBlend;
    PhysicalUnit m_PhysicalUnit;
    float m_FallbackDpi;
    float m_SpriteDpi;
    float m_DynamicPixelsPerUnit;
    Ref<Canvas> m_Canvas;
    float m_PrevScaleFactor;
    float m_PrevReferencePixelsPerUnit;
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::CanvasScaleMode);
REDER_ENUM(RederEngine::UI::ScreenMatchMode);
REDER_ENUM(RederEngine::UI::PhysicalUnit);
