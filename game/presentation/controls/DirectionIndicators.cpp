#include "game/presentation/controls/DirectionIndicators.h"

#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/GameMath.h"
#include "game/framework/utils/GameUtils.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "game/presentation/controls/ControlLayout.h"

namespace
{
float StepScalarTowards(float current, float wanted, float maxStep)
{
    if (std::abs(wanted - current) <= maxStep)
        return wanted;
    return current + (wanted > current ? maxStep : -maxStep);
}

float SquaredInputChange(RederEngine::Vector2 a, float x, float y)
{
    const float dx = x - a.x, dy = y - a.y;
    return dx * dx + dy * dy;
}
} // namespace

void DirectionArrows::ctor()
{
    idleAlpha = 0.2f;
    fadeSpeed = 7.0f;
    threshold = 0.1f;
    cachedMode = 3;
    arrows = System::Array<ArrowEntry>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*arrows)[i] = New<ArrowEntry>();
}

void DirectionArrows::set_Shown(bool value)
{
    if (value == shown)
        return;
    shown = value;
    Refresh();
}

void DirectionArrows::SetInput(float x, float y)
{
    if (SquaredInputChange(input, x, y) <= 0.05f && cachedMode == layout->get_Mode())
        return;
    input = {x, y};
    Refresh();
}

float DirectionArrows::TargetFor(bool axisOn, float value, float sign)
{
    if (!axisOn)
        return 0.0f;
    return value * sign > threshold ? 1.0f : idleAlpha;
}

void DirectionArrows::Refresh()
{
    const bool h = shown && (cachedMode & kHorizontalBit) != 0;
    const bool v = shown && (cachedMode & kVerticalBit) != 0;
    (*arrows)[kRight]->targetAlpha = TargetFor(h, input.x, 1.0f);
    (*arrows)[kLeft]->targetAlpha = TargetFor(h, input.x, -1.0f);
    (*arrows)[kUp]->targetAlpha = TargetFor(v, input.y, 1.0f);
    (*arrows)[kDown]->targetAlpha = TargetFor(v, input.y, -1.0f);
}

void DirectionArrows::SetAll(float alpha)
{
    for (int32_t i = 0; i < arrows->get_Length(); ++i)
    {
        Ref<RederEngine::UI::Graphic> graphic = (*arrows)[i]->graphic;
        RederEngine::Color colour = graphic->GetColor();
        colour.a = alpha;
        graphic->SetColor(colour);
    }
}

void DirectionArrows::Update()
{
    if (layout->get_IsActive())
    {
        if (layout->get_Mode() != cachedMode)
        {
            cachedMode = layout->get_Mode();
            Refresh();
        }
    }
    else
    {
        for (int32_t i = 0; i < arrows->get_Length(); ++i)
            (*arrows)[i]->targetAlpha = 0.0f;
    }
    const float step = fadeSpeed * RederEngine::Time::get_unscaledDeltaTime();
    for (int32_t i = 0; i < arrows->get_Length(); ++i)
    {
        Ref<RederEngine::UI::Graphic> graphic = (*arrows)[i]->graphic;
        RederEngine::Color colour = graphic->GetColor();
        colour.a = StepScalarTowards(colour.a, (*arrows)[i]->targetAlpha, step);
        graphic->SetColor(colour);
    }
}

void DirectionPointer::ctor()
{
    offset = {0.0f, 60.0f};
    reach = 60.0f;
}

void DirectionPointer::Awake()
{
    cachedTransform = get_transform();
}

void DirectionPointer::SetDirection(float x, float y)
{
    set_enabled(true);
    if (SquaredInputChange(input, x, y) <= kChangeThreshold)
        return;
    float raw = 0.0f;
    if (x * x + y * y > kChangeThreshold)
    {
        targetScale = 1.0f;
        raw = std::atan2(y, x);
    }
    else
        targetScale = 0.0f;
    targetAngle = angle + GameMath::WrapRadians(raw - angle);
    // An invisible pointer appears already turned.
    if (scale < 0.05f)
        angle = targetAngle;
    turnStart = angle;
    input = {x, y};
}

void DirectionPointer::Update()
{
    if (!owner->IsVisible())
    {
        set_enabled(false);
        angle = 0.0f;
        scale = 0.0f;
        return;
    }
    const float t = (angle - turnStart) / (targetAngle - turnStart);
    const float wantedScale = std::isnan(t) || std::abs(targetAngle) < 1e-5f ? targetScale : ((t * t - t) * 2.0f + 1.0f) * targetScale;
    const RederEngine::Vector3 current = cachedTransform->get_localPosition();
    const RederEngine::Vector2 wanted{input.x * reach + offset.x, input.y * reach + offset.y};
    const float dt = RederEngine::Time::get_deltaTime();
    const float moveStep = reach * 10.0f * dt;
    scale = StepScalarTowards(scale, wantedScale, 5.0f * dt);
    angle = StepScalarTowards(angle, targetAngle, 20.0f * dt);
    const float y = StepScalarTowards(current.y, wanted.y, moveStep);
    const float x = StepScalarTowards(current.x, wanted.x, moveStep);
    const bool xSettled = std::abs(wanted.x - current.x) <= moveStep;
    if (scale == wantedScale && angle == targetAngle && y == wanted.y && xSettled)
        set_enabled(false);
    cachedTransform->set_localScale({scale, scale, scale});
    cachedTransform->set_localRotation(GameUtils::RotationZ(angle));
    cachedTransform->set_localPosition({x, y, current.z});
}

REDER_CLASS_BEGIN(ArrowEntry, "", "ArrowEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(targetAlpha);
    REDER_FIELD(graphic);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DirectionArrows, "", "DirectionArrows")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(idleAlpha);
    REDER_FIELD(fadeSpeed);
    REDER_FIELD(threshold);
    REDER_FIELD(layout);
    REDER_FIELD_ACCESS(cachedMode, kFieldPrivate);
    REDER_FIELD(arrows);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_FIELD_ACCESS(shown, kFieldPrivate);
    REDER_METHOD(get_Shown);
    REDER_METHOD(set_Shown);
    REDER_METHOD(SetInput);
    REDER_METHOD(Refresh);
    REDER_METHOD(SetAll);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DirectionPointer, "", "DirectionPointer")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD(owner);
    REDER_FIELD(offset);
    REDER_FIELD(reach);
    REDER_FIELD_ACCESS(targetScale, kFieldPrivate);
    REDER_FIELD_ACCESS(targetAngle, kFieldPrivate);
    REDER_FIELD_ACCESS(angle, kFieldPrivate);
    REDER_FIELD_ACCESS(scale, kFieldPrivate);
    REDER_FIELD_ACCESS(input, kFieldPrivate);
    REDER_FIELD_ACCESS(turnStart, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(SetDirection);
    REDER_METHOD(Update);
REDER_CLASS_END()
