// Handles of playables, graphs and outputs. A handle is {record, version}; the record outlives the
// object it names and its version steps by 2 each time that object goes away, so a stale handle
// stops matching instead of reaching freed memory. Bit 0 of a handle's version is ignored.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/threads/AtomicNode.h"
#include "engine/scripting/bindings/PlayableABI.h"

// Which free stack a record belongs to; a handle of one kind never resolves as another.
enum class PlayableRecordKind : uint32_t
{
    kPlayable = 1,
    kGraph = 2,
    kOutput = 3,
};

// The version word comes first: script handles point at it (icall::PlayableHandleABI).
struct HandleRecord
{
    icall::PlayableNodeHeaderABI header; // first: handles point here
    PlayableRecordKind kind;
    void* target; // null while no object owns the record
    AtomicNode link; // free-stack membership

    static HandleRecord* FromLink(AtomicNode* node)
    {
        return reinterpret_cast<HandleRecord*>(reinterpret_cast<char*>(node) - offsetof(HandleRecord, link));
    }
    static HandleRecord* FromHeader(icall::PlayableNodeHeaderABI* header) { return reinterpret_cast<HandleRecord*>(header); }
    uint32_t Version() const { return header.version; }
};

typedef icall::PlayableHandleABI HPlayable;
typedef icall::PlayableHandleABI HPlayableGraph;
typedef icall::PlayableHandleABI HPlayableOutput;

inline constexpr icall::PlayableHandleABI kNullPlayableHandle{nullptr, 0};

inline bool IsNullHandle(const icall::PlayableHandleABI& handle)
{
    return handle.node == nullptr && handle.version == 0;
}
// Validity as scripts see it: one pointer test and one comparison.
inline bool IsHandleValid(const icall::PlayableHandleABI& handle)
{
    return handle.node != nullptr && handle.node->version == (handle.version & ~1u);
}
inline bool HandlesEqual(const icall::PlayableHandleABI& a, const icall::PlayableHandleABI& b)
{
    return a.node == b.node && (a.version & ~1u) == (b.version & ~1u);
}
// The live object behind a valid handle of that kind; null otherwise.
inline void* HandleTargetOfKind(const icall::PlayableHandleABI& handle, PlayableRecordKind kind)
{
    if (!IsHandleValid(handle))
        return nullptr;
    const HandleRecord* record = HandleRecord::FromHeader(handle.node);
    return record->kind == kind ? record->target : nullptr;
}

// Two-way links of the intrusive lists (a graph's playables, the manager's graph lists).
struct ListElement
{
    ListElement* previous = nullptr;
    ListElement* next = nullptr;

    bool IsInList() const { return previous != nullptr; }
    void RemoveFromList()
    {
        if (previous == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
};

// A circular list with a sentinel; elements are linked at the end.
struct ListHead : ListElement
{
    ListHead() { previous = next = this; }
    ListHead(const ListHead&) = delete;
    ListHead& operator=(const ListHead&) = delete;

    bool IsEmpty() const { return next == this; }
    void PushBack(ListElement& element)
    {
        element.RemoveFromList();
        element.previous = previous;
        element.next = this;
        previous->next = &element;
        previous = &element;
    }
};
