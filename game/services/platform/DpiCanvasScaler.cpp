#include "game/services/platform/DpiCanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/Screen.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RE = RederEngine;

bool ApproximatelyEqual(float a, float b)
{
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

void DpiCanvasScaler::ctor()
{
    scale = 1.0f;
    fallbackDpi = kFallbackDpi;
}

void DpiCanvasScaler::set_Mode(int32_t value)
{
    if (mode == value)
        return;
    mode = value;
    Refresh();
}

void DpiCanvasScaler::set_Scale(float value)
{
    if (ApproximatelyEqual(scale, value))
        return;
    scale = value;
    Refresh();
}

void DpiCanvasScaler::set_FallbackDpi(float value)
{
    if (ApproximatelyEqual(fallbackDpi, value))
        return;
    fallbackDpi = value;
    Refresh();
}

void DpiCanvasScaler::OnEnable()
{
    UIComponent::OnEnable();
    canvas = get_gameObject()->GetComponent<RE::Canvas>();
    Refresh();
}

void DpiCanvasScaler::Refresh()
{
    if (!RE::Object::OperatorBool(canvas))
        return;
    float dpi = RE::Screen::get_dpi();
    if (ApproximatelyEqual(dpi, 0.0f))
        dpi = fallbackDpi;
    canvas->set_scaleFactor(scale * dpi);
}

void DpiCanvasScaler::Update()
{
    const int32_t width = RE::Screen::get_width();
    const int32_t height = RE::Screen::get_height();
    if (width == lastScreenWidth && height == lastScreenHeight)
        return;
    lastScreenWidth = width;
    lastScreenHeight = height;
    Refresh();
}

void ParentFitScaler::Refresh()
{
    if (!IsActive())
        return;
    Ref<RE::RectTransform> own = get_gameObject()->GetComponent<RE::RectTransform>();
    Ref<RE::RectTransform> parent = get_transform()->get_parent()->get_gameObject()->GetComponent<RE::RectTransform>();
    const RE::Rect ownRect = own->get_rect();
    const RE::Rect parentRect = parent->get_rect();
    const float across = parentRect.m_Width / ownRect.m_Width;
    const float down = parentRect.m_Height / ownRect.m_Height;
    float k;
    switch (fitMode)
    {
    case 1:
        k = std::min(across, down);
        break;
    case 2:
        k = std::max(across, down);
        break;
    case 3:
        k = across;
        break;
    case 4:
        k = down;
        break;
    default:
        k = get_transform()->get_localScale().x;
        break;
    }
    get_transform()->set_localScale(RE::Vector3{k, k, k});
}

REDER_CLASS_BEGIN(DpiCanvasScaler, "", "DpiCanvasScaler")
    REDER_FIELD_ACCESS(mode, kFieldPrivate).Attribute<RE::SerializeField>();
    REDER_FIELD_ACCESS(scale, kFieldPrivate).Attribute<RE::SerializeField>();
    REDER_FIELD_ACCESS(fallbackDpi, kFieldPrivate).Attribute<RE::SerializeField>();
    REDER_FIELD_ACCESS(canvas, kFieldPrivate);
    REDER_FIELD_ACCESS(lastScreenWidth, kFieldPrivate);
    REDER_FIELD_ACCESS(lastScreenHeight, kFieldPrivate);
    REDER_METHOD(get_Mode);
    REDER_METHOD(set_Mode);
    REDER_METHOD(get_Scale);
    REDER_METHOD(set_Scale);
    REDER_METHOD(get_FallbackDpi);
    REDER_METHOD(set_FallbackDpi);
    REDER_METHOD(OnEnable);
    REDER_METHOD(Refresh);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParentFitScaler, "", "ParentFitScaler")
    REDER_FIELD(fitMode);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnRectTransformDimensionsChange);
    REDER_METHOD(Refresh);
REDER_CLASS_END()
