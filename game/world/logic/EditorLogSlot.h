// Logic elements that fire and reply, stand in for an element, or log what passes.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/Ref.h"
#include "game/session/wiring/ObjectOperationsElement.h"

// Fires the value on output 0, then that firing's reply on output 1; replies the second reply.
class GetAndFireElement final : public PointElement
{
    REDER_CLASS(GetAndFireElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
};

class PlaceholderElement final : public PointElement
{
    REDER_CLASS(PlaceholderElement, PointElement);
};

// One labelled place an editor log writes through.
class EditorLogSlot final : public System::Object
{
    REDER_CLASS(EditorLogSlot, System::Object);
    void ctor();

    Ref<System::String> name;
    // Stops the chain with an exception once the entry is written, to halt at a suspect wire.
    bool stopAfterLog;
};

// Passes input i on to output i; with logging on it writes what went through slot i.
class EditorLogElement final : public PointElement
{
    REDER_CLASS(EditorLogElement, PointElement);
    void ctor();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    bool logEnabled;
    Ref<System::Array<EditorLogSlot>> slots;
};
