// The queue of input events that the immediate-mode GUI consumes, and the names of the game
// controllers the input layer has seen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/StlAllocator.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GUIEventRecord.h"

class GUIEventManager
{
public:
    // Appends a copy unless the type is one the GUI does not queue (9, 10, 11, 15, 16, 20, 21).
    void QueueEvent(const GUIEventRecord& event);
    // False when empty; else moves the oldest event into out.
    bool PopEvent(GUIEventRecord& out);
    size_t GetEventCount() const { return m_Events.size(); }
    // From the oldest; the caller keeps index below the count.
    GUIEventRecord& GetEvent(size_t index) { return m_Events[index]; }
    void RemoveEvent(size_t index);
    void Clear() { m_Events.clear(); }
    // The newest queued event of the display, or null.
    GUIEventRecord* FindLastEventForDisplay(int32_t display);

private:
    std::deque<GUIEventRecord, stl_allocator<GUIEventRecord, kMemInputId>> m_Events;
};

// Created on first use, destroyed at run-time clean-up.
GUIEventManager& GetGUIEventManager();

// The joystick's number (its position in order of first appearance); a new name is appended as
// connected. A null name gives -1.
int32_t GetJoystickIndex(const char* name);
// Sets the flag of every entry with that name.
void SetJoystickConnected(const char* name, bool connected);
// One text per joystick in number order: its name while connected, empty while not.
void GetXRJoystickNames(dynamic_array<core::string>& out);
