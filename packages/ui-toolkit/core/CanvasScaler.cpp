#include "packages/ui-toolkit/core/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include "api/core/Display.h"
#include "api/core/Screen.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
namespace
{
constexpr float kMinScaleFactor = 0.01f;
constexpr float kMinSpriteDpi = 1.0f;
constexpr float kNearZero = 0.00001f;

float AwayFromZero(float value)
{
    if (value > -kNearZero && value < kNearZero)
        return value < 0 ? -kNearZero : kNearZero;
    return value;
}
} // namespace

void CanvasScaler::ctor()
{
    m_ReferencePixelsPerUnit = 100;
    m_ScaleFactor = 1;
    m_ReferenceResolution = Vector2{800, 600};
    m_PhysicalUnit = PhysicalUnit::Points;
    m_FallbackDpi = 96;
    m_SpriteDpi = 96;
    m_DynamicPixelsPerUnit = 1;
    m_PrevScaleFactor = 1;
    m_PrevReferencePixelsPerUnit = 100;
}

void CanvasScaler::SetScaleFactor(float value) { m_ScaleFactor = std::max(kMinScaleFactor, value); }

void CanvasScaler::SetReferenceResolution(Vector2 value) { m_ReferenceResolution = Vector2{AwayFromZero(value.x), AwayFromZero(value.y)}; }

void CanvasScaler::SetSpriteDpi(float value) { m_SpriteDpi = std::max(kMinSpriteDpi, value); }

// Stored values are used as stored, except the two that divide: a zero there would give the canvas
// an infinite scale.
void CanvasScaler::OnAfterDeserialize()
{
    SetReferenceResolution(m_ReferenceResolution);
    SetSpriteDpi(m_SpriteDpi);
}

void CanvasScaler::Handle()
{
    if (!IsAlive(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        HandleWorldSpace();
        return;
    }
    switch (m_ScaleMode)
    {
    case CanvasScaleMode::FixedPixelSize: HandleFixedPixelSize(); return;
    case CanvasScaleMode::ScaleWithScreen: HandleScaleWithScreen(); return;
    case CanvasScaleMode::FixedPhysicalSize: HandleFixedPhysicalSize(); return;
    }
}

void CanvasScaler::HandleWorldSpace()
{
    WriteScaleFactor(m_DynamicPixelsPerUnit);
    WriteReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleFixedPixelSize()
{
    WriteScaleFactor(m_ScaleFactor);
    WriteReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

float CanvasScaler::ScreenMatchScale(Vector2 screenSize)
{
    const float widthRatio = screenSize.x / m_ReferenceResolution.x, heightRatio = screenSize.y / m_ReferenceResolution.y;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::BlendWidthHeight:
    {
        const float lw = std::log2(widthRatio), lh = std::log2(heightRatio);
        const float t = std::clamp(m_WidthHeightBlend, 0.0f, 1.0f);
        return std::pow(2.0f, lw + (lh - lw) * t);
    }
    case ScreenMatchMode::ExpandToFit: return std::min(widthRatio, heightRatio);
    case ScreenMatchMode::ShrinkToFit: return std::max(widthRatio, heightRatio);
    }
    return 0;
}

void CanvasScaler::HandleScaleWithScreen()
{
    Vector2 screen{float(Screen::get_width()), float(Screen::get_height())};
    const int32_t display = m_Canvas->get_targetDisplay();
    Ref<System::Array<Display>> displays = StaticsOf<Display>().displays;
    if (display > 0 && displays.Get() != nullptr && display < displays->get_Length())
    {
        Ref<Display> target = (*displays)[display];
        screen = Vector2{float(target->get_renderingWidth()), float(target->get_renderingHeight())};
    }
    WriteScaleFactor(ScreenMatchScale(screen));
    WriteReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

float CanvasScaler::UnitsPerInch(PhysicalUnit unit)
{
    switch (unit)
    {
    case PhysicalUnit::Centimeters: return 2.54f;
    case PhysicalUnit::Millimeters: return 25.4f;
    case PhysicalUnit::Inches: return 1.0f;
    case PhysicalUnit::Points: return 72.0f;
    case PhysicalUnit::Picas: return 6.0f;
    }
    return 1.0f;
}

void CanvasScaler::HandleFixedPhysicalSize()
{
    float dpi = Screen::get_dpi();
    if (dpi == 0)
        dpi = m_FallbackDpi;
    const float unitsPerInch = UnitsPerInch(m_PhysicalUnit);
    WriteScaleFactor(dpi / unitsPerInch);
    WriteReferencePixelsPerUnit(unitsPerInch * m_ReferencePixelsPerUnit / m_SpriteDpi);
}

void CanvasScaler::WriteScaleFactor(float scaleFactor)
{
    if (scaleFactor == m_PrevScaleFactor)
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::WriteReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit)
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}

void CanvasScaler::OnEnable()
{
    UIComponent::OnEnable();
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    if (IsAlive(m_Canvas))
    {
        WriteScaleFactor(1);
        WriteReferencePixelsPerUnit(100);
    }
    UIComponent::OnDisable();
}

REDER_CLASS_BEGIN(CanvasScaler, "RederEngine.UI", "CanvasScaler")
    d.Attribute<AddComponentMenu>("Layout/Canvas Scaler");
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_FIELD_ACCESS(m_ScaleMode, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"scaleMode">>();
    REDER_FIELD_ACCESS(m_ReferencePixelsPerUnit, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"referencePixelsPerUnit">>();
    REDER_FIELD_ACCESS(m_ScaleFactor, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"scaleFactor">>();
    REDER_FIELD_ACCESS(m_ReferenceResolution, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"referenceResolution">>();
    REDER_FIELD_ACCESS(m_ScreenMatchMode, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"screenMatchMode">>();
    REDER_FIELD_ACCESS(m_WidthHeightBlend, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"widthHeightBlend">>();
    REDER_FIELD_ACCESS(m_PhysicalUnit, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"physicalUnit">>();
    REDER_FIELD_ACCESS(m_FallbackDpi, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"fallbackDpi">>();
    REDER_FIELD_ACCESS(m_SpriteDpi, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"spriteDpi">>();
    REDER_FIELD_ACCESS(m_DynamicPixelsPerUnit, kFieldFamily).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"dynamicPixelsPerUnit">>();
    REDER_FIELD_ACCESS(m_Canvas, kFieldPrivate);
    REDER_FIELD_ACCESS(m_PrevScaleFactor, kFieldPrivate);
    REDER_FIELD_ACCESS(m_PrevReferencePixelsPerUnit, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetScaleMode);
    REDER_METHOD(SetScaleMode);
    REDER_METHOD(GetReferencePixelsPerUnit);
    REDER_METHOD(SetReferencePixelsPerUnit);
    REDER_METHOD(GetScaleFactor);
    REDER_METHOD(SetScaleFactor);
    REDER_METHOD(GetReferenceResolution);
    REDER_METHOD(SetReferenceResolution);
    REDER_METHOD(GetScreenMatchMode);
    REDER_METHOD(SetScreenMatchMode);
    REDER_METHOD(GetWidthHeightBlend);
    REDER_METHOD(SetWidthHeightBlend);
    REDER_METHOD(GetPhysicalUnit);
    REDER_METHOD(SetPhysicalUnit);
    REDER_METHOD(GetFallbackDpi);
    REDER_METHOD(SetFallbackDpi);
    REDER_METHOD(GetSpriteDpi);
    REDER_METHOD(SetSpriteDpi);
    REDER_METHOD(GetDynamicPixelsPerUnit);
    REDER_METHOD(SetDynamicPixelsPerUnit);
    REDER_METHOD(Handle);
    REDER_METHOD(HandleWorldSpace);
    REDER_METHOD(HandleFixedPixelSize);
    REDER_METHOD(HandleScaleWithScreen);
    REDER_METHOD(HandleFixedPhysicalSize);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Update);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::CanvasScaleMode, "RederEngine.UI", "CanvasScaleMode")
    REDER_ENUM_VALUE(FixedPixelSize);
    REDER_ENUM_VALUE(ScaleWithScreen);
    REDER_ENUM_VALUE(FixedPhysicalSize);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::ScreenMatchMode, "RederEngine.UI", "ScreenMatchMode")
    REDER_ENUM_VALUE(BlendWidthHeight);
    REDER_ENUM_VALUE(ExpandToFit);
    REDER_ENUM_VALUE(ShrinkToFit);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::PhysicalUnit, "RederEngine.UI", "PhysicalUnit")
    REDER_ENUM_VALUE(Centimeters);
    REDER_ENUM_VALUE(Millimeters);
    REDER_ENUM_VALUE(Inches);
    REDER_ENUM_VALUE(Points);
    REDER_ENUM_VALUE(Picas);
REDER_VALUE_TYPE_END()
