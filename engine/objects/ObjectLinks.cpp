#include "engine/objects/ObjectLinks.h"
#include <algorithm>
#include "engine/objects/MessageHandler.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/Object.h"

void ObjectLinkList::Add(ObjectLink& link)
{
    link.Detach();
    link.m_List = this;
    link.m_Position = GetCount();
    m_Entries.push_back(Entry{nullptr, &link, -1});
}

void ObjectLinkList::AddMutual(ObjectLinkList& a, ObjectLinkList& b)
{
    const int32_t countA = a.GetCount();
    const int32_t countB = b.GetCount();
    a.m_Entries.push_back(Entry{&b, nullptr, countB});
    b.m_Entries.push_back(Entry{&a, nullptr, countA});
}

void ObjectLinkList::RemoveAt(int32_t position)
{
    const int32_t last = GetCount() - 1;
    if (position < 0 || position > last)
        return;
    if (position != last)
    {
        Entry moved = m_Entries[size_t(last)];
        m_Entries[size_t(position)] = moved;
        if (moved.link != nullptr)
            moved.link->m_Position = position;
        else
            moved.list->m_Entries[size_t(moved.backIndex)].backIndex = position;
    }
    m_Entries.pop_back();
}

void ObjectLinkList::Clear()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry entry = m_Entries[i];
        if (entry.link != nullptr)
        {
            entry.link->m_List = nullptr;
            entry.link->m_Position = -1;
        }
        else
        {
            entry.list->RemoveAt(entry.backIndex);
        }
    }
    m_Entries.clear_and_free();
}

bool ObjectLinkList::IsLinkedTo(const ObjectLinkList& other) const
{
    for (const Entry& entry : m_Entries)
        if (entry.list == &other)
            return true;
    return false;
}

void ObjectLinkList::SendMessage(const MessageId& message)
{
    SendMessage(message, MessageData());
}

void ObjectLinkList::SendMessage(const MessageId& message, const MessageData& data)
{
    if (message.GetIndex() < 0)
        return;
    MessageHandler& handler = GetMessageHandler();
    for (int32_t position = GetCount() - 1; position >= 0; position = std::min(position - 1, GetCount() - 1))
    {
        const Entry& entry = m_Entries[size_t(position)];
        Object* owner = entry.link != nullptr ? entry.link->GetOwner() : entry.list->GetOwner();
        if (owner == nullptr)
            continue;
        const uint32_t classIndex = owner->GetType()->runtimeTypeIndex;
        if (handler.Supports(classIndex, message.GetIndex()))
            handler.Dispatch(classIndex, owner, message.GetIndex(), data);
    }
}

void ObjectLink::Detach()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveAt(m_Position);
    m_List = nullptr;
    m_Position = -1;
}
