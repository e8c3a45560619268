// WireProbe: a level element for wiring tests that notes what arrives and replies a set value.
#pragma once
#include <string>
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/wiring/LevelElement.h"
#include "game/presentation/menus/LevelSupport.h"

namespace GameTests
{
// Notes what arrives in a shared log (and the values, when given a list) and replies its reply;
// input 9 fires the sender's output 2 (re-entry), input 8 fires its own output 8 (a cycle when
// wired back to itself).
class WireProbe final : public LevelElement
{
    REDER_CLASS(WireProbe, LevelElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override
    {
        log->Add(Str((label->ToUtf8() + ":" + std::to_string(inputId)).c_str()));
        if (values)
            values->Add(value);
        if (inputId == 9)
            sender->FireOutput(2, value);
        if (inputId == 8)
            FireOutput(8, value);
        return reply;
    }
    Ref<System::String> label;
    Ref<System::Object> reply;
    Ref<LevelElement> sender;
    Ref<System::Collections::Generic::List<System::String>> log;
    Ref<System::Collections::Generic::List<System::Object>> values;
};

// Takes the level's support and keeps what it was given.
class SupportProbe final : public RederEngine::MonoBehaviour, public SupportReceiver
{
    REDER_CLASS(SupportProbe, RederEngine::MonoBehaviour);
    void ReceiveSupport(Ref<LevelSupport> from, float value) override
    {
        support = from;
        received = value;
        ++count;
    }
    Ref<LevelSupport> support;
    float received;
    int32_t count;
};

// An output table whose outputs 0 to count - 1 each reach the target's input of the same number.
inline Ref<LevelElement::OutputTable> OutputTableTo(const Ref<LevelElement>& target, int32_t count)
{
    Ref<LevelElement::OutputTable> table = New<LevelElement::OutputTable>();
    table->outputs = System::Array<LevelElement::ConnectionList>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
        wire->target = target;
        wire->inputId = i;
        (*table->outputs)[i] = New<LevelElement::ConnectionList>();
        (*table->outputs)[i]->connections = System::Array<LevelElement::Connection>::New(1);
        (*(*table->outputs)[i]->connections)[0] = wire;
    }
    return table;
}
} // namespace GameTests
