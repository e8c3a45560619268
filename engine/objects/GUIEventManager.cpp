#include "engine/objects/GUIEventManager.h"
#include <cstring>
#include "engine/core/startup/RuntimeStaticPointer.h"

namespace
{
RuntimeStatic<GUIEventManager> s_GUIEventManager(kMemInput, "Managers", "GUIEventManager");

struct JoystickEntry
{
    core::string name;
    int32_t connected;
};

struct JoystickNames
{
    dynamic_array<JoystickEntry> entries{kMemInput};
};
RuntimeStatic<JoystickNames> s_JoystickNames(kMemInput);

bool IsDroppedType(int64_t type)
{
    switch (type)
    {
    case 9:
    case 10:
    case 11:
    case 15:
    case 16:
    case 20:
    case 21:
        return true;
    default:
        return false;
    }
}
} // namespace

GUIEventManager& GetGUIEventManager()
{
    return *s_GUIEventManager.GetOrCreate();
}

void GUIEventManager::QueueEvent(const GUIEventRecord& event)
{
    if (!IsDroppedType(event.type))
        m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(GUIEventRecord& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEvent(size_t index)
{
    m_Events.erase(m_Events.begin() + std::ptrdiff_t(index));
}

GUIEventRecord* GUIEventManager::FindLastEventForDisplay(int32_t display)
{
    for (size_t i = m_Events.size(); i-- > 0;)
        if (m_Events[i].displayIndex == display)
            return &m_Events[i];
    return nullptr;
}

int32_t GetJoystickIndex(const char* name)
{
    if (name == nullptr)
        return -1;
    dynamic_array<JoystickEntry>& entries = s_JoystickNames.GetOrCreate()->entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::strcmp(entries[i].name.c_str(), name) == 0)
            return int32_t(i);
    entries.push_back(JoystickEntry{core::string(name), 1});
    return int32_t(entries.size() - 1);
}

void SetJoystickConnected(const char* name, bool connected)
{
    if (name == nullptr)
        return;
    for (JoystickEntry& entry : s_JoystickNames.GetOrCreate()->entries)
        if (std::strcmp(entry.name.c_str(), name) == 0)
            entry.connected = connected ? 1 : 0;
}

void GetXRJoystickNames(dynamic_array<core::string>& out)
{
    out.clear();
    for (const JoystickEntry& entry : s_JoystickNames.GetOrCreate()->entries)
        out.push_back(entry.connected != 0 ? entry.name : core::string());
}
