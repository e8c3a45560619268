// Node of the lock-free stack and queue: the next pointer first, then three payload words.
// Records that only live on a stack may put their own fields after the next pointer instead.
#pragma once

struct AtomicNode
{
    AtomicNode* Next() const { return __atomic_load_n(&_next, __ATOMIC_ACQUIRE); }
    void SetNext(AtomicNode* next) { __atomic_store_n(&_next, next, __ATOMIC_RELEASE); }

    AtomicNode* _next;
    void* data[3];
};
