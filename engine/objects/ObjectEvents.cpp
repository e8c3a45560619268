#include "engine/objects/ObjectEvents.h"
#include <new>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/FixedSizeBlockAllocator.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/objects/Object.h"

namespace
{
// The shared pool of event nodes: blocks of one node on pages of 4,096 bytes.
struct EventManager
{
    EventManager() { allocator.Init(kMemBaseObject, int32_t(sizeof(ObjectEventNode)), 4096, 16); }
    FixedSizeBlockAllocator allocator;
};

RuntimeStatic<EventManager> s_EventManager(kMemBaseObject, "EventManager", "EventManager");

ObjectEventNode* NewNode(ObjectEventCallback callback, void* userData, ObjectEventNode* next)
{
    void* memory = s_EventManager.GetOrCreate()->allocator.Allocate();
    ObjectEventNode* node = new (memory) ObjectEventNode;
    node->userData = userData;
    node->next = next;
    node->callback = callback;
    node->referenceCount.store(1, std::memory_order_relaxed);
    return node;
}

void ReleaseNode(ObjectEventNode* node)
{
    if (node->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        node->~ObjectEventNode();
        s_EventManager->allocator.Deallocate(node);
    }
}
} // namespace

void AddObjectEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    ObjectEventNode*& head = object->EventListInternal();
    head = NewNode(callback, userData, head);
}

void RemoveObjectEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    for (ObjectEventNode** link = &object->EventListInternal(); *link != nullptr; link = &(*link)->next)
    {
        ObjectEventNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            // The node keeps its link to the next one, so a walk that holds it goes on.
            *link = node->next;
            ReleaseNode(node);
            return;
        }
    }
}

bool HasObjectEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    for (ObjectEventNode* node = object->EventListInternal(); node != nullptr; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

void InvokeObjectEvent(Object* object, int32_t eventKind)
{
    // The walk holds every node it will visit. Following the links instead would lose a later
    // node that a callback unlinks: the walk would never reach it to drop its reference.
    dynamic_array<ObjectEventNode*> nodes(kMemTempAlloc);
    for (ObjectEventNode* node = object->EventListInternal(); node != nullptr; node = node->next)
    {
        node->referenceCount.fetch_add(1, std::memory_order_relaxed);
        nodes.push_back(node);
    }
    for (ObjectEventNode* node : nodes)
    {
        // Only the walk's own reference is left on a node that was removed meanwhile.
        if (node->referenceCount.load(std::memory_order_acquire) > 1)
            node->callback(node->userData, object, eventKind);
        ReleaseNode(node);
    }
}

void ClearObjectEvents(Object* object)
{
    ObjectEventNode* node = object->EventListInternal();
    object->EventListInternal() = nullptr;
    while (node != nullptr)
    {
        ObjectEventNode* next = node->next;
        ReleaseNode(node);
        node = next;
    }
}
