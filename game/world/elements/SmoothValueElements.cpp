#include "game/world/elements/SmoothValueElements.h"

#include <cmath>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "engine/scripting/runtime/ManagedTypes.h"

void SmoothColorElement::Update()
{
    const float elapsed = RederEngine::Time::get_time() - startTime;
    // A blend without length would divide 0 by 0: it arrives at once.
    if (duration < elapsed || duration <= 0.0f)
    {
        set_enabled(false);
        current = to;
    }
    else
    {
        const float t = elapsed / duration;
        current = {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    FireOutput(0, Box(current));
}

Ref<System::Object> SmoothColorElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        to = Unbox<RederEngine::Color>(value);
        from = current;
        startTime = RederEngine::Time::get_time();
        set_enabled(true);
        break;
    case 1:
        current = Unbox<RederEngine::Color>(value);
        set_enabled(false);
        FireOutput(0, Box(current));
        break;
    case 2:
        duration = Unbox<float>(value);
        break;
    default:
        break;
    }
    return nullptr;
}

void SmoothFloatElement::Update()
{
    const float step = RederEngine::Time::get_deltaTime() * speed;
    const float d = target - current;
    if (d > step)
        current += step;
    else if (d < -step)
        current -= step;
    else
    {
        current = target;
        set_enabled(false);
    }
    FireOutput(0, Box(current));
}

Ref<System::Object> SmoothFloatElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        target = Unbox<float>(value);
        set_enabled(true);
        break;
    case 1:
        current = Unbox<float>(value);
        FireOutput(0, Box(current));
        break;
    case 2:
        speed = Unbox<float>(value);
        break;
    default:
        break;
    }
    return nullptr;
}

void SmoothVector3Element::Update()
{
    const float step = RederEngine::Time::get_deltaTime() * speed;
    const RederEngine::Vector3 delta{target.x - current.x, target.y - current.y, target.z - current.z};
    const float sq = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    if (sq > step * step)
    {
        const float scale = step / std::sqrt(sq);
        current = {current.x + delta.x * scale, current.y + delta.y * scale, current.z + delta.z * scale};
    }
    else
    {
        current = target;
        set_enabled(false);
    }
    FireOutput(0, Box(current));
}

Ref<System::Object> SmoothVector3Element::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        target = Unbox<RederEngine::Vector3>(value);
        set_enabled(true);
        break;
    case 1:
        current = Unbox<RederEngine::Vector3>(value);
        set_enabled(false);
        target = current;
        FireOutput(0, Box(current));
        break;
    case 2:
        speed = Unbox<float>(value);
        break;
    default:
        break;
    }
    return nullptr;
}

Ref<System::String> SmoothColorElement::get_ClassText()
{
    return Str("smooth color");
}

Ref<System::String> SmoothFloatElement::get_ClassText()
{
    return Str("smooth float");
}

Ref<System::String> SmoothVector3Element::get_ClassText()
{
    return Str("smooth vector3");
}

REDER_CLASS_BEGIN(SmoothColorElement, "", "SmoothColorElement")
    REDER_METHOD(get_ClassText);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(duration);
    REDER_FIELD(from);
    REDER_FIELD(to);
    REDER_FIELD(current);
    REDER_FIELD(startTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SmoothFloatElement, "", "SmoothFloatElement")
    REDER_METHOD(get_ClassText);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(speed);
    REDER_FIELD(current);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SmoothVector3Element, "", "SmoothVector3Element")
    REDER_METHOD(get_ClassText);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(speed);
    REDER_FIELD(current);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
