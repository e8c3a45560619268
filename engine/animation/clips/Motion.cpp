#include "engine/animation/clips/Motion.h"

#include <algorithm>
#include <cmath>

MessageId kDidModifyMotion("OnDidModifyMotion", 0);
MessageId kDidDeleteMotion("OnDidDeleteMotion", 0);

REDER_IMPLEMENT_CLASS(Motion, "Motion", "", 207, kTypeAbstract)

void ChangeListenerList::NotifyAll(int32_t code)
{
    dynamic_array<ChangeListener*> entries(m_Entries);
    for (ChangeListener* entry : entries)
        // An entry that left during an earlier call is not called.
        if (std::find(m_Entries.begin(), m_Entries.end(), entry) != m_Entries.end())
            entry->Fire(code);
}

void ChangeListenerList::TearDown()
{
    dynamic_array<ChangeListener*> entries(m_Entries);
    m_Entries.clear_and_free();
    for (ChangeListener* entry : entries)
    {
        entry->m_Registry = nullptr;
        entry->Fire(1);
        entry->m_UserData = nullptr;
        entry->m_Callback = nullptr;
    }
}

ChangeListener& ChangeListener::operator=(const ChangeListener& other)
{
    if (this == &other || (m_Registry == other.m_Registry && m_UserData == other.m_UserData))
        return *this;
    Leave();
    m_UserData = other.m_UserData;
    m_Callback = other.m_Callback;
    m_Registry = other.m_Registry;
    if (m_Registry != nullptr)
        m_Registry->m_Entries.push_back(this);
    return *this;
}

void ChangeListener::Subscribe(ChangeListenerList& registry, void* userData, Callback callback)
{
    Leave();
    m_Registry = &registry;
    m_UserData = userData;
    m_Callback = callback;
    registry.m_Entries.push_back(this);
}

void ChangeListener::Reset()
{
    Leave();
    m_UserData = nullptr;
    m_Callback = nullptr;
}

void ChangeListener::Leave()
{
    if (m_Registry == nullptr)
        return;
    auto& entries = m_Registry->m_Entries;
    auto it = std::find(entries.begin(), entries.end(), this);
    if (it != entries.end())
        entries.erase(it);
    m_Registry = nullptr;
}

Motion::~Motion() = default;

void Motion::NotifyUsers(const MessageId& message)
{
    m_Users.SendMessage(message);
}

void Motion::NotifyUsers(const MessageId& message, const MessageData& data)
{
    m_Users.SendMessage(message, data);
}

void Motion::AddObjectUser(ObjectLinkList& userList)
{
    if (!userList.IsLinkedTo(m_Users))
        ObjectLinkList::AddMutual(userList, m_Users);
}

float Motion::GetApparentSpeed() const
{
    const math::float4 speed = GetAverageSpeed();
    const float s = std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z);
    const double w = double(GetAverageAngularSpeed()) * 0.5;
    return float(double(s) * (w * w + 1.0));
}

void Motion::CleanupMotion()
{
    m_Users.Clear();
    m_ChangeListeners.TearDown();
}
