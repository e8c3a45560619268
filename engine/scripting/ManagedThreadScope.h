// Brackets calls into managed code made from a thread other than the main thread: such a thread
// is attached to the runtime (and stays attached) before it touches managed objects, and the
// native code that managed code calls gets a temporary-memory scope released when the call ends.
#pragma once
#include "engine/core/memory/ManagedTempMemScope.h"

struct ManagedDomain;

class ManagedThreadScope
{
public:
    explicit ManagedThreadScope(ManagedDomain* domain);
    ~ManagedThreadScope();
    ManagedThreadScope(const ManagedThreadScope&) = delete;
    ManagedThreadScope& operator=(const ManagedThreadScope&) = delete;

private:
    ManagedTempMemScope m_TempMemory;
};
