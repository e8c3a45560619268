#include "game/world/logic/MultiDelayElement.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/logic/DelayElement.h"

namespace
{
const char* const kDelayText = "delay";
} // namespace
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
    updater = MakeDelayUpdater(this, DelayUpdateMode::kNormalUpdate);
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
