#include "engine/animation/clips/Motion.h"

#include <algorithm>
#include <cmath>
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"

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

void SendToLinkedUsers(const dynamic_array<InstanceID>& users, const MessageId& message)
{
    SendToLinkedUsers(users, message, MessageData());
}

void SendToLinkedUsers(const dynamic_array<InstanceID>& users, const MessageId& message, const MessageData& data)
{
    MessageHandler& handler = GetMessageHandler();
    // The last link first; a receiver may unlink users while the message runs.
    for (size_t i = users.size(); i > 0;)
    {
        i = std::min(i - 1, users.size());
        if (i >= users.size())
            continue;
        Object* user = ResolveInstanceID(users[i]);
        if (user == nullptr)
            continue;
        const uint32_t classIndex = user->GetRuntimeTypeIndex();
        if (message.GetIndex() >= 0 && handler.Supports(classIndex, message.GetIndex()))
            handler.Dispatch(classIndex, user, message.GetIndex(), data);
    }
}

void Motion::NotifyUsers(const MessageId& message)
{
    SendToLinkedUsers(m_Users, message);
}

void Motion::NotifyUsers(const MessageId& message, const MessageData& data)
{
    SendToLinkedUsers(m_Users, message, data);
}

void Motion::AddObjectUser(Object& user)
{
    if (std::find(m_Users.begin(), m_Users.end(), user.GetInstanceID()) == m_Users.end())
        m_Users.push_back(user.GetInstanceID());
}

void Motion::RemoveObjectUser(Object& user)
{
    auto it = std::find(m_Users.begin(), m_Users.end(), user.GetInstanceID());
    if (it != m_Users.end())
        m_Users.erase(it);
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
    m_Users.clear();
    m_ChangeListeners.TearDown();
}
