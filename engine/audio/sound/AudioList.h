// The intrusive lists of the audio objects: circular, doubly linked, with a sentinel. A node is
// unlinked (both links null) or in exactly one list; insertion is at the end and iteration runs
// from first to last, so a loop that may remove the current element reads its successor first.
#pragma once
#include <cstddef>

template<class T>
struct AudioListNode
{
    explicit AudioListNode(T* self = nullptr) : owner(self) {}
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;
    ~AudioListNode() { Unlink(); }

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }

    AudioListNode* prev = nullptr;
    AudioListNode* next = nullptr;
    T* owner;
};

template<class T>
class AudioList
{
public:
    AudioList() { m_Head.prev = m_Head.next = &m_Head; }
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;
    ~AudioList() { Clear(); }

    bool Empty() const { return m_Head.next == &m_Head; }
    // Re-inserting a linked node first unlinks it; the sentinel itself is never inserted.
    void PushBack(AudioListNode<T>& node)
    {
        if (&node == &m_Head)
            return;
        node.Unlink();
        node.prev = m_Head.prev;
        node.next = &m_Head;
        m_Head.prev->next = &node;
        m_Head.prev = &node;
    }
    T* Front() const { return Empty() ? nullptr : m_Head.next->owner; }
    AudioListNode<T>* First() const { return m_Head.next; }
    const AudioListNode<T>* End() const { return &m_Head; }
    size_t Size() const
    {
        size_t count = 0;
        for (const AudioListNode<T>* node = m_Head.next; node != &m_Head; node = node->next)
            ++count;
        return count;
    }
    // Unlinks every node without touching the objects.
    void Clear()
    {
        while (!Empty())
            m_Head.next->Unlink();
    }
    // Calls f(T&) for every element; f may remove the element it is given.
    template<class F>
    void ForEach(F&& f)
    {
        for (AudioListNode<T>* node = m_Head.next; node != &m_Head;)
        {
            AudioListNode<T>* next = node->next;
            f(*node->owner);
            node = next;
        }
    }

private:
    AudioListNode<T> m_Head;
};
