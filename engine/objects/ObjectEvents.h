// Per-object event lists: other parts of the engine learn through them that an object goes away
// (kind 2, sent by the destroy sequence) or other news its class sends.
#pragma once
#include <atomic>
#include <cstdint>

class Object;

enum ObjectEventKind : int32_t
{
    kObjectEventRendererAdded = 0,
    kObjectEventRendererRemoved = 1,
    kObjectEventDestroy = 2,
    kObjectEventBindingsRebuilt = 3,
};

typedef void (*ObjectEventCallback)(void* userData, Object* object, int32_t eventKind);

struct ObjectEventNode
{
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
    std::atomic<int32_t> referenceCount;
};

// Prepends a node.
void AddObjectEvent(Object* object, ObjectEventCallback callback, void* userData);
// Unlinks the first node matching both values.
void RemoveObjectEvent(Object* object, ObjectEventCallback callback, void* userData);
bool HasObjectEvent(Object* object, ObjectEventCallback callback, void* userData);
// Calls every callback of the list; a callback may remove nodes (its own included) meanwhile,
// and removed nodes are not called.
void InvokeObjectEvent(Object* object, int32_t eventKind);
// Releases every node and empties the list.
void ClearObjectEvents(Object* object);
