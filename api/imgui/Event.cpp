#include "api/imgui/Event.h"

#include <bit>
#include <string>
#include "api/core/Debug.h"
#include "api/core/KeyCode.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"

namespace RederEngine
{
namespace
{
constexpr int32_t kFunctionKey = int32_t(EventModifiers::FunctionKey);
constexpr int32_t kCapsLock = int32_t(EventModifiers::CapsLock);

enum class FunctionKeyEffect
{
    Keep,
    Set,
    Clear,
};

struct KeyName
{
    const char* name;
    char16_t character;
    int32_t keyCode;
    FunctionKeyEffect functionKey;
};

// The key names KeyboardEvent knows, by row: keypad keys in brackets, then the named keys.
// "pgup"/"page up" and "pgdown"/"page down" are aliases, as are "[=]" and "[equals]".
const KeyName kKeyNames[] = {
    {"[0]", u'0', 256, FunctionKeyEffect::Keep}, {"[1]", u'1', 257, FunctionKeyEffect::Keep}, {"[2]", u'2', 258, FunctionKeyEffect::Keep},
    {"[3]", u'3', 259, FunctionKeyEffect::Keep}, {"[4]", u'4', 260, FunctionKeyEffect::Keep}, {"[5]", u'5', 261, FunctionKeyEffect::Keep},
    {"[6]", u'6', 262, FunctionKeyEffect::Keep}, {"[7]", u'7', 263, FunctionKeyEffect::Keep}, {"[8]", u'8', 264, FunctionKeyEffect::Keep},
    {"[9]", u'9', 265, FunctionKeyEffect::Keep}, {"[.]", u'.', 266, FunctionKeyEffect::Keep}, {"[/]", u'/', 267, FunctionKeyEffect::Keep},
    {"[-]", u'-', 269, FunctionKeyEffect::Keep}, {"[+]", u'+', 270, FunctionKeyEffect::Keep}, {"[=]", u'=', 272, FunctionKeyEffect::Keep},
    {"[equals]", u'=', 272, FunctionKeyEffect::Keep}, {"[enter]", u'\n', 271, FunctionKeyEffect::Keep},
    {"up", 0, 273, FunctionKeyEffect::Set}, {"down", 0, 274, FunctionKeyEffect::Set}, {"left", 0, 276, FunctionKeyEffect::Set},
    {"right", 0, 275, FunctionKeyEffect::Set}, {"insert", 0, 277, FunctionKeyEffect::Set}, {"home", 0, 278, FunctionKeyEffect::Set},
    {"end", 0, 279, FunctionKeyEffect::Set}, {"pgdown", 0, 281, FunctionKeyEffect::Set}, {"page up", 0, 280, FunctionKeyEffect::Set},
    {"pgup", 0, 280, FunctionKeyEffect::Set}, {"page down", 0, 281, FunctionKeyEffect::Set}, {"backspace", 0, 8, FunctionKeyEffect::Set},
    {"delete", 0, 127, FunctionKeyEffect::Set}, {"tab", 0, 9, FunctionKeyEffect::Keep},
    {"f1", 0, 282, FunctionKeyEffect::Set}, {"f2", 0, 283, FunctionKeyEffect::Set}, {"f3", 0, 284, FunctionKeyEffect::Set},
    {"f4", 0, 285, FunctionKeyEffect::Set}, {"f5", 0, 286, FunctionKeyEffect::Set}, {"f6", 0, 287, FunctionKeyEffect::Set},
    {"f7", 0, 288, FunctionKeyEffect::Set}, {"f8", 0, 289, FunctionKeyEffect::Set}, {"f9", 0, 290, FunctionKeyEffect::Set},
    {"f10", 0, 291, FunctionKeyEffect::Set}, {"f11", 0, 292, FunctionKeyEffect::Set}, {"f12", 0, 293, FunctionKeyEffect::Set},
    {"f13", 0, 294, FunctionKeyEffect::Set}, {"f14", 0, 295, FunctionKeyEffect::Set}, {"f15", 0, 296, FunctionKeyEffect::Set},
    {"escape", 0, 27, FunctionKeyEffect::Keep}, {"return", u'\n', 13, FunctionKeyEffect::Clear}, {"space", u' ', 32, FunctionKeyEffect::Clear},
};
static_assert(std::size(kKeyNames) == 49);

const char* const kEventTypeNames[] = {"MouseDown", "MouseUp", "MouseMove", "MouseDrag", "KeyDown", "KeyUp", "ScrollWheel", "Repaint",
                                        "Layout", "DragUpdated", "DragPerform", "Ignore", "Used", "ValidateCommand", "ExecuteCommand"};

// Key names are all ASCII: any other unit can match none of them.
std::string AsciiKeyName(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 128 ? char(c) : '?');
    return out;
}

std::u16string ManagedChars(const Ref<System::String>& text)
{
    std::u16string out;
    for (int32_t i = 0; i < text->get_Length(); ++i)
        out.push_back(text->get_Chars(i));
    return out;
}

bool IsMouseType(EventType type)
{
    const int32_t t = int32_t(type);
    return (t >= 0 && t <= 3) || t == 16 || t == 20 || t == 21;
}
} // namespace

std::string EventTypeName(EventType type)
{
    const int32_t value = int32_t(type);
    if (value >= 0 && value < int32_t(std::size(kEventTypeNames)))
        return kEventTypeNames[value];
    switch (type)
    {
        case EventType::ContextClick: return "ContextClick";
        case EventType::MouseEnterWindow: return "MouseEnterWindow";
        case EventType::MouseLeaveWindow: return "MouseLeaveWindow";
        default: return std::to_string(value);
    }
}

void Event::ctor()
{
    nativeEvent = InternalCall<icall::Event_Internal_Create>()(0);
}

void Event::ctor(int32_t displayIndex)
{
    nativeEvent = InternalCall<icall::Event_Internal_Create>()(displayIndex);
}

void Event::Finalize()
{
    if (nativeEvent == nullptr)
        return;
    void* native = nativeEvent;
    nativeEvent = nullptr;
    InternalCall<icall::Event_Internal_Destroy>()(native);
}

EventType Event::get_rawType() { return EventType(InternalCall<icall::Event_get_rawType>()(this)); }
EventType Event::get_type() { return EventType(InternalCall<icall::Event_get_type>()(this)); }
void Event::set_type(EventType type) { InternalCall<icall::Event_set_type>()(this, int32_t(type)); }
Vector2 Event::get_mousePosition()
{
    icall::Vector2ABI out{};
    InternalCall<icall::Event_get_mousePosition_Injected>()(this, &out);
    return std::bit_cast<Vector2>(out);
}
Vector2 Event::get_delta()
{
    icall::Vector2ABI out{};
    InternalCall<icall::Event_get_delta_Injected>()(this, &out);
    return std::bit_cast<Vector2>(out);
}
EventModifiers Event::get_modifiers() { return EventModifiers(InternalCall<icall::Event_get_modifiers>()(this)); }
void Event::set_modifiers(EventModifiers modifiers) { InternalCall<icall::Event_set_modifiers>()(this, int32_t(modifiers)); }
int32_t Event::get_clickCount() { return InternalCall<icall::Event_get_clickCount>()(this); }
char16_t Event::get_character() { return InternalCall<icall::Event_get_character>()(this); }
void Event::set_character(char16_t character) { InternalCall<icall::Event_set_character>()(this, character); }
int32_t Event::get_keyCode() { return InternalCall<icall::Event_get_keyCode>()(this); }
void Event::set_keyCode(int32_t keyCode) { InternalCall<icall::Event_set_keyCode>()(this, keyCode); }
void Event::set_displayIndex(int32_t display) { InternalCall<icall::Event_set_displayIndex>()(this, display); }
Ref<System::String> Event::get_commandName()
{
    return Ref<System::String>(static_cast<System::String*>(InternalCall<icall::Event_get_commandName>()(this)));
}
bool Event::get_isKey()
{
    const EventType type = get_type();
    return type == EventType::KeyDown || type == EventType::KeyUp;
}
bool Event::get_isMouse() { return IsMouseType(get_type()); }

Ref<Event> Event::get_current() { return StaticsOf<Event>().current; }

void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    Statics& statics = StaticsOf<Event>();
    if (statics.masterEvent.Get() == nullptr)
        statics.masterEvent = New<Event>(displayIndex);
    statics.masterEvent->set_displayIndex(displayIndex);
    statics.current = statics.masterEvent;
    InternalCall<icall::Event_Internal_SetNativeEvent>()(statics.masterEvent->nativeEvent);
}

EventType Event::GetTypeForControl(int32_t controlID) { return EventType(InternalCall<icall::Event_GetTypeForControl>()(this, controlID)); }

bool Event::PopEvent(Ref<Event> outEvent) { return InternalCall<icall::Event_PopEvent>()(outEvent.Get()); }

void Event::Use()
{
    const EventType type = get_type();
    if (type == EventType::Repaint || type == EventType::Layout)
        Debug::LogWarning(Str(("Event.Use() should not be called for events of type " + EventTypeName(type)).c_str()));
    InternalCall<icall::Event_Internal_Use>()(this);
}

Ref<Event> Event::KeyboardEvent(Ref<System::String> key)
{
    Ref<Event> event = New<Event>(0);
    event->set_type(EventType::KeyDown);
    if (System::String::IsNullOrEmpty(key))
        return event;
    const std::u16string text = ManagedChars(key);
    size_t i = 0;
    int32_t modifiers = 0;
    for (; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        const int32_t bit = c == u'&' ? 4 : c == u'#' ? 1 : c == u'%' ? 8 : c == u'^' ? 2 : 0;
        if (bit == 0)
            break;
        modifiers |= bit;
    }
    event->set_modifiers(EventModifiers(modifiers));
    const std::u16string rest = text.substr(i);
    const std::u16string lowerRest = ManagedChars(System::String::FromUtf16(rest.data(), int32_t(rest.size()))->ToLowerInvariant());
    const std::string lower = AsciiKeyName(lowerRest);
    for (const KeyName& row : kKeyNames)
        if (lower == row.name)
        {
            event->set_character(row.character);
            event->set_keyCode(row.keyCode);
            if (row.functionKey == FunctionKeyEffect::Set)
                event->set_modifiers(EventModifiers(modifiers | kFunctionKey));
            else if (row.functionKey == FunctionKeyEffect::Clear)
                event->set_modifiers(EventModifiers(modifiers & ~kFunctionKey));
            return event;
        }
    if (rest.size() != 1)
    {
        const Ref<System::String> name = System::String::FromUtf16(rest.data(), int32_t(rest.size()));
        const Ref<System::Type> keyCode(static_cast<System::Type*>(ManagedClassTypeObject(ManagedClassOf<KeyCode>())));
        event->set_keyCode(int32_t(System::Enum::Parse(keyCode, name, true)));
        return event;
    }
    const char16_t c = lowerRest[0];
    event->set_character(modifiers != 0 ? char16_t(0) : c);
    event->set_keyCode(int32_t(c));
    return event;
}

bool Event::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (other->GetManagedClass() != GetManagedClass())
        return false;
    Event& e = *static_cast<Event*>(other);
    if (get_type() != e.get_type() || (int32_t(get_modifiers()) & ~kCapsLock) != (int32_t(e.get_modifiers()) & ~kCapsLock))
        return false;
    if (get_isKey())
        return get_keyCode() == e.get_keyCode();
    if (get_isMouse())
        return Vector2::OperatorEquals(get_mousePosition(), e.get_mousePosition());
    return false;
}

int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (get_isKey())
        hash = int32_t(uint16_t(get_keyCode()));
    if (get_isMouse())
        hash = get_mousePosition().GetHashCode();
    return int32_t(uint32_t(hash) * 37u) | (int32_t(get_modifiers()) & ~kCapsLock);
}

Ref<System::String> Event::ToString()
{
    const EventType type = get_type();
    std::string text = "Event:" + EventTypeName(type);
    if (get_isKey())
    {
        const char16_t character = get_character();
        text += character == 0 ? "   Character:\\0" : "   Character:" + std::to_string(int32_t(character));
        text += "   Modifiers:" + std::to_string(int32_t(get_modifiers())) + "   KeyCode:" + std::to_string(get_keyCode());
    }
    else if (get_isMouse())
    {
        const Vector2 p = get_mousePosition();
        text += "   Mouse:(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")   Modifiers:" + std::to_string(int32_t(get_modifiers()));
    }
    else if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
        text += "   \"" + get_commandName()->ToUtf8() + "\"";
    return Str(text.c_str());
}

REDER_CLASS_BEGIN(Event, "RederEngine", "Event")
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_STATIC_FIELD(masterEvent);
    REDER_FIELD_ACCESS(nativeEvent, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(get_rawType);
    REDER_METHOD(get_type);
    REDER_METHOD(set_type);
    REDER_METHOD(get_mousePosition);
    REDER_METHOD(get_delta);
    REDER_METHOD(get_modifiers);
    REDER_METHOD(set_modifiers);
    REDER_METHOD(get_clickCount);
    REDER_METHOD(get_character);
    REDER_METHOD(set_character);
    REDER_METHOD(get_keyCode);
    REDER_METHOD(set_keyCode);
    REDER_METHOD(set_displayIndex);
    REDER_METHOD(get_commandName);
    REDER_METHOD(get_shift);
    REDER_METHOD(get_alt);
    REDER_METHOD(get_isKey);
    REDER_METHOD(get_isMouse);
    REDER_METHOD(get_current);
    REDER_METHOD(Internal_MakeMasterEventCurrent);
    REDER_METHOD(GetTypeForControl);
    REDER_METHOD(PopEvent);
    REDER_METHOD(Use);
    REDER_METHOD(KeyboardEvent);
    REDER_METHOD_SIGNATURE(Equals, bool(System::Object*));
    REDER_METHOD(GetHashCode);
    REDER_METHOD(ToString);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_rawType);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_type);
    REDER_INTERNAL_CALL_SITE(icall::Event_set_type);
    REDER_INTERNAL_CALL_SITE(icall::Event_GetTypeForControl);
    REDER_INTERNAL_CALL_SITE(icall::Event_Internal_Use);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_mousePosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_delta_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_modifiers);
    REDER_INTERNAL_CALL_SITE(icall::Event_set_modifiers);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_clickCount);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_character);
    REDER_INTERNAL_CALL_SITE(icall::Event_set_character);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_keyCode);
    REDER_INTERNAL_CALL_SITE(icall::Event_set_keyCode);
    REDER_INTERNAL_CALL_SITE(icall::Event_set_displayIndex);
    REDER_INTERNAL_CALL_SITE(icall::Event_get_commandName);
    REDER_INTERNAL_CALL_SITE(icall::Event_Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::Event_Internal_Destroy);
    REDER_INTERNAL_CALL_SITE(icall::Event_PopEvent);
    REDER_INTERNAL_CALL_SITE(icall::Event_Internal_SetNativeEvent);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::EventType, "RederEngine", "EventType")
    REDER_ENUM_VALUE(MouseDown);
    REDER_ENUM_VALUE(MouseUp);
    REDER_ENUM_VALUE(MouseMove);
    REDER_ENUM_VALUE(MouseDrag);
    REDER_ENUM_VALUE(KeyDown);
    REDER_ENUM_VALUE(KeyUp);
    REDER_ENUM_VALUE(ScrollWheel);
    REDER_ENUM_VALUE(Repaint);
    REDER_ENUM_VALUE(Layout);
    REDER_ENUM_VALUE(DragUpdated);
    REDER_ENUM_VALUE(DragPerform);
    REDER_ENUM_VALUE(Ignore);
    REDER_ENUM_VALUE(Used);
    REDER_ENUM_VALUE(ValidateCommand);
    REDER_ENUM_VALUE(ExecuteCommand);
    REDER_ENUM_VALUE(ContextClick);
    REDER_ENUM_VALUE(MouseEnterWindow);
    REDER_ENUM_VALUE(MouseLeaveWindow);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::EventModifiers, "RederEngine", "EventModifiers")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Shift);
    REDER_ENUM_VALUE(Control);
    REDER_ENUM_VALUE(Alt);
    REDER_ENUM_VALUE(Command);
    REDER_ENUM_VALUE(CapsLock);
    REDER_ENUM_VALUE(FunctionKey);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::FocusType, "RederEngine", "FocusType")
    REDER_ENUM_VALUE(Native);
    REDER_ENUM_VALUE(Keyboard);
    REDER_ENUM_VALUE(Passive);
REDER_VALUE_TYPE_END()
