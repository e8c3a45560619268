#include "game/world/logic/DelayElement.h"
#include "game/world/logic/MultiDelayElement.h"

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

// The element itself when its mode lets it update itself, else a relay on its object calling step.
template<class Element>
Ref<RederEngine::Behaviour> MakeUpdater(Element* element, int32_t selfUpdatingBits)
{
    if (element->updateMode & selfUpdatingBits)
        return element;
    Ref<UpdateRelay> relay = element->get_gameObject()->template AddComponent<UpdateRelay>();
    relay->callback = System::Action::Bind(Ref<Element>(element), &Element::Step);
    relay->set_enabled(false);
    return relay;
}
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
    updater = MakeUpdater(this, DelayUpdateMode::kUnscaledUpdate | DelayUpdateMode::kNormalUpdate);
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

void MultiDelayElement::ctor()
{
    entries = System::Array<MultiDelayEntry>::New(1);
    (*entries)[0] = New<MultiDelayEntry>();
    (*entries)[0]->time = 0.5f;
}

void MultiDelayElement::Start()
{
    Prepare();
}

void MultiDelayElement::Prepare()
{
    if (updater)
        return;
    updater = MakeUpdater(this, DelayUpdateMode::kNormalUpdate);
    set_enabled(false);
    for (int32_t i = 0; i < entries->get_Length(); ++i)
        (*entries)[i]->output = i;
    // A stable insertion sort on "earlier than" (the lists are short): entries due together keep
    // the designer's order.
    for (int32_t i = 1; i < entries->get_Length(); ++i)
    {
        const Ref<MultiDelayEntry> entry = (*entries)[i];
        int32_t j = i;
        for (; j > 0 && entry->time < (*entries)[j - 1]->time; --j)
            (*entries)[j] = (*entries)[j - 1];
        (*entries)[j] = entry;
    }
}

void MultiDelayElement::Step()
{
    elapsed += DelayUpdateMode::DeltaTime(updateMode);
    // Nothing to send: a list emptied at run time ends at once.
    if (next >= entries->get_Length())
    {
        updater->set_enabled(false);
        return;
    }
    const Ref<MultiDelayEntry> entry = (*entries)[next];
    if (entry->time > elapsed)
        return;
    if (++next >= entries->get_Length())
        updater->set_enabled(false);
    FireOutput(singleOutput ? kSingleOutput : entry->output, pending);
}

Ref<System::Object> MultiDelayElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    Prepare();
    if (inputId == 0)
    {
        pending = value;
        elapsed = 0.0f;
        next = 0;
        updater->set_enabled(true);
    }
    else if (inputId == 1)
    {
        updater->set_enabled(false);
    }
    return nullptr;
}

Ref<System::String> MultiDelayElement::get_ClassText()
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

REDER_CLASS_BEGIN(MultiDelayEntry, "", "MultiDelayEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(time);
    REDER_FIELD(output);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MultiDelayElement, "", "MultiDelayElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(entries);
    REDER_FIELD_ACCESS(elapsed, kFieldPrivate);
    REDER_FIELD_ACCESS(next, kFieldPrivate);
    REDER_FIELD(updateMode);
    REDER_FIELD(singleOutput);
    REDER_FIELD_ACCESS(pending, kFieldPrivate);
    REDER_FIELD_ACCESS(updater, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Step);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
