// One pointer, key or GUI event as the input layer builds it and the immediate-mode GUI reads it.
// A value type: every copy owns its own command text.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"

// Event types the system assigns.
enum GUIEventType : int64_t
{
    kGUIEventPointerDown = 0,
    kGUIEventPointerUp = 1,
    kGUIEventPointerMove = 2,
    kGUIEventPointerDrag = 3,
    kGUIEventKeyDown = 4,
    kGUIEventKeyUp = 5,
    kGUIEventDisplayDispatch = 7, // the record the GUI hands to one display outside the queue
    kGUIEventIgnore = 11,         // a new record; also what code that must not react is told
    kGUIEventUsed = 12,           // consumed by a handler; the GUI removes it from the queue
};

// Modifier bits (either key of each pair).
enum GUIEventModifiers : int32_t
{
    kGUIModifierShift = 1,
    kGUIModifierControl = 2,
    kGUIModifierAlt = 4,
    kGUIModifierCommand = 8,
};

class GUIEventRecord
{
public:
    explicit GUIEventRecord(int32_t displayIndex = 0);
    GUIEventRecord(const GUIEventRecord& other);
    GUIEventRecord& operator=(const GUIEventRecord& other);
    ~GUIEventRecord();

    const char* GetCommandName() const { return commandName; }
    // A copy of the text; null means no command.
    void SetCommandName(const char* text);

    int64_t type;
    Vector2f mousePosition; // GUI coordinates: y counted down from the top of the screen
    Vector2f delta;         // (0, 0) for touches
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keycode;
    int32_t displayIndex;
    bool flag; // false at construction, copied with the record

private:
    char* commandName; // owned; null means no command
};
