// RederEngine.Event: the managed face of one native GUI event, whose address is its only field;
// every property reads or writes the native event. The engine makes one reused master event
// current before each display's OnGUI calls; KeyboardEvent builds key events from short texts.
#pragma once
#include <cstdint>
#include <string>
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    ContextClick = 16,
    MouseEnterWindow = 20,
    MouseLeaveWindow = 21,
};

enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    CapsLock = 32,
    FunctionKey = 64,
};

enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

// The type's name as the text form shows it; the number for a value without a name.
std::string EventTypeName(EventType type);

class Event final : public System::Object
{
    REDER_CLASS(Event, System::Object);

    struct Statics
    {
        Ref<Event> current;
        Ref<Event> masterEvent;
        static void cctor(Statics&) {}
    };

    void ctor();
    void ctor(int32_t displayIndex);
    void Finalize() override;

    EventType get_rawType();
    EventType get_type();
    void set_type(EventType type);
    Vector2 get_mousePosition();
    Vector2 get_delta();
    EventModifiers get_modifiers();
    void set_modifiers(EventModifiers modifiers);
    int32_t get_clickCount();
    char16_t get_character();
    void set_character(char16_t character);
    int32_t get_keyCode();
    void set_keyCode(int32_t keyCode);
    void set_displayIndex(int32_t display);
    Ref<System::String> get_commandName();
    bool get_shift() { return (int32_t(get_modifiers()) & int32_t(EventModifiers::Shift)) != 0; }
    bool get_alt() { return (int32_t(get_modifiers()) & int32_t(EventModifiers::Alt)) != 0; }
    bool get_isKey();
    bool get_isMouse();

    static Ref<Event> get_current();
    // Called by the engine before the OnGUI calls of a display.
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);
    EventType GetTypeForControl(int32_t controlID);
    static bool PopEvent(Ref<Event> outEvent);
    // A Repaint or Layout is marked used too, after a warning.
    void Use();
    // "&" Alt, "#" Shift, "%" Command, "^" Control, then a key name or one character; an unknown
    // name raises System.ArgumentException.
    static Ref<Event> KeyboardEvent(Ref<System::String> key);

    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;
    Ref<System::String> ToString() override;

    void* nativeEvent;
};
} // namespace RederEngine

REDER_ENUM(RederEngine::EventType);
REDER_ENUM(RederEngine::EventModifiers);
REDER_ENUM(RederEngine::FocusType);
