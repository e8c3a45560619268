// Temporary memory for native code that managed code calls: every managed entry of the engine
// opens a scope, allocations made through it come from a pooled 16 KB stack allocator, and
// closing the scope gives all of them back at once. Scopes nest per thread; the pooled blocks
// move between threads only through a lock-free pool.
#pragma once
#include <cstddef>
#include "engine/core/containers/DynamicArray.h"

class StackAllocator;
struct ManagedTempMemBlock;

struct ManagedTempMemScope
{
    dynamic_array<void*> allocations{kMemDynamicArray};
    StackAllocator* allocator = nullptr;
    ManagedTempMemBlock* block = nullptr;
    ManagedTempMemScope* previous = nullptr;

    // drainPending: when no scope is open on this thread, the pool's pending scope is closed first.
    static void Open(ManagedTempMemScope& scope, bool drainPending);
    // Gives every recorded allocation back and returns the block to the pool.
    static void Close(ManagedTempMemScope& scope);
    // Records an allocation made through scope.allocator.
    static void Record(ManagedTempMemScope& scope, void* pointer);
    // Allocates through the scope's allocator and records it.
    static void* Allocate(ManagedTempMemScope& scope, size_t size, size_t alignment);

    // The innermost open scope of the calling thread, or null.
    static ManagedTempMemScope* GetCurrent();
    // Hands over an open scope made with REDER_NEW(ManagedTempMemScope, kMemUtility) for a later
    // close on whichever thread comes next: the next Open with drainPending on a thread without an
    // open scope, or run-time clean-up, closes and frees it. A scope already pending is closed now.
    static void SetPending(ManagedTempMemScope* scope);
};

// Opens a scope for the lifetime of the guard.
class ManagedTempMemScopeGuard
{
public:
    explicit ManagedTempMemScopeGuard(bool drainPending = true) { ManagedTempMemScope::Open(m_Scope, drainPending); }
    ~ManagedTempMemScopeGuard() { ManagedTempMemScope::Close(m_Scope); }
    ManagedTempMemScopeGuard(const ManagedTempMemScopeGuard&) = delete;
    ManagedTempMemScopeGuard& operator=(const ManagedTempMemScopeGuard&) = delete;

    ManagedTempMemScope& Get() { return m_Scope; }

private:
    ManagedTempMemScope m_Scope;
};
