#include "engine/objects/GUIEventRecord.h"
#include <cstring>

namespace
{
char* CopyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

GUIEventRecord::GUIEventRecord(int32_t displayIndex_)
    : type(kGUIEventIgnore), mousePosition(0.0f, 0.0f), delta(0.0f, 0.0f), button(0), modifiers(0), pressure(0.0f), clickCount(0), character(0),
      keycode(0), displayIndex(displayIndex_), flag(false), commandName(nullptr)
{
}

GUIEventRecord::GUIEventRecord(const GUIEventRecord& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button), modifiers(other.modifiers),
      pressure(other.pressure), clickCount(other.clickCount), character(other.character), keycode(other.keycode),
      displayIndex(other.displayIndex), flag(other.flag), commandName(CopyText(other.commandName))
{
}

GUIEventRecord& GUIEventRecord::operator=(const GUIEventRecord& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keycode = other.keycode;
    displayIndex = other.displayIndex;
    flag = other.flag;
    delete[] commandName;
    commandName = CopyText(other.commandName);
    return *this;
}

GUIEventRecord::~GUIEventRecord()
{
    delete[] commandName;
}

void GUIEventRecord::SetCommandName(const char* text)
{
    char* copy = CopyText(text);
    delete[] commandName;
    commandName = copy;
}
