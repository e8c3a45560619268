#include "game/world/logic/DelayElement.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"

namespace
{
const char* const kDelayText = "delay";

} // namespace

void UpdateRelay::Update()
{
    if (callback)
        callback->Invoke();
}

float DelayUpdateMode::DeltaTime(int32_t mode)
{
    return (mode & kUnscaledUpdate) ? RederEngine::Time::get_unscaledDeltaTime() : RederEngine::Time::get_deltaTime();
}

void DelayElement::ctor()
{
    delay = 0.5f;
    remaining = -1.0f;
}

void DelayElement::Start()
{
    Prepare();
}

void DelayElement::Prepare()
{
    if (updater)
        return;
    updater = MakeDelayUpdater(this, DelayUpdateMode::kUnscaledUpdate | DelayUpdateMode::kNormalUpdate);
    set_enabled(false);
}

void DelayElement::Step()
{
    remaining -= DelayUpdateMode::DeltaTime(updateMode);
    if (remaining <= 0.0f)
        Send();
}

void DelayElement::Send()
{
    updater->set_enabled(false);
    if (RederEngine::Object::OperatorBool(this))
        FireOutput(0, pending);
}

Ref<System::Object> DelayElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    // Wiring can reach an element before its Start: a countdown begun then carries on from there.
    Prepare();
    switch (inputId)
    {
    case 0:
        pending = value;
        remaining = delay;
        updater->set_enabled(true);
        break;
    case 1:
        updater->set_enabled(false);
        break;
    case 2:
        if (updater->get_enabled())
            Send();
        break;
    case 3:
        delay = remaining = Unbox<float>(value);
        break;
    default:
        break;
    }
    return nullptr;
}

Ref<System::String> DelayElement::get_ClassText()
{
    return Str(kDelayText);
}

REDER_CLASS_BEGIN(UpdateRelay, "", "UpdateRelay")
    REDER_FIELD(callback);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DelayElement, "", "DelayElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(delay);
    REDER_FIELD_ACCESS(remaining, kFieldPrivate);
    REDER_FIELD_ACCESS(pending, kFieldPrivate);
    REDER_FIELD(updateMode);
    REDER_FIELD_ACCESS(updater, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Step);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
