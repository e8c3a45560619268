// Links between objects that must tell each other about changes (animation clips, controllers
// and animators). A list links to ObjectLinks (one list each) and to other lists (many to many);
// every entry has a mirror on the other side that knows the entry's position, so removals move
// the last entry into the gap and fix its mirror.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class MessageId;
class Object;
class ObjectLink;
struct MessageData;

class ObjectLinkList
{
public:
    // Exactly one of list and link is set; backIndex is the mirror's position in list, -1 for a link.
    struct Entry
    {
        ObjectLinkList* list;
        ObjectLink* link;
        int32_t backIndex;
    };

    explicit ObjectLinkList(Object* owner) : m_Owner(owner), m_Entries(kMemDefault) {}
    ~ObjectLinkList() { Clear(); }
    ObjectLinkList(const ObjectLinkList&) = delete;
    ObjectLinkList& operator=(const ObjectLinkList&) = delete;

    // Takes the link out of its current list first.
    void Add(ObjectLink& link);
    static void AddMutual(ObjectLinkList& a, ObjectLinkList& b);
    void RemoveAt(int32_t position);
    // Unlinks every partner, then frees the entries.
    void Clear();
    void Reserve(size_t count) { m_Entries.reserve(count); }
    // The message, without data, to every partner's owner, last entry first; partners may unlink
    // themselves while being told.
    void SendMessage(const MessageId& message);
    // The same walk for a message that carries a parameter.
    void SendMessage(const MessageId& message, const MessageData& data);

    Object* GetOwner() const { return m_Owner; }
    int32_t GetCount() const { return int32_t(m_Entries.size()); }
    const Entry& GetEntry(int32_t position) const { return m_Entries[size_t(position)]; }
    // Whether some entry links this list with the other one.
    bool IsLinkedTo(const ObjectLinkList& other) const;

private:
    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
};

class ObjectLink
{
public:
    explicit ObjectLink(Object* owner) : m_Owner(owner) {}
    ~ObjectLink() { Detach(); }
    ObjectLink(const ObjectLink&) = delete;
    ObjectLink& operator=(const ObjectLink&) = delete;

    void Detach();
    Object* GetOwner() const { return m_Owner; }
    ObjectLinkList* GetList() const { return m_List; }
    int32_t GetPosition() const { return m_Position; }

private:
    friend class ObjectLinkList;
    Object* m_Owner;
    ObjectLinkList* m_List = nullptr;
    int32_t m_Position = -1;
};
