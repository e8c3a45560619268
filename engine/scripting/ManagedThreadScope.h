// Brackets calls into managed code made from a thread other than the main thread: such a thread
// is attached to the runtime (and stays attached) before it touches managed objects.
#pragma once

struct ManagedDomain;

class ManagedThreadScope
{
public:
    explicit ManagedThreadScope(ManagedDomain* domain);
    ~ManagedThreadScope() = default;
    ManagedThreadScope(const ManagedThreadScope&) = delete;
    ManagedThreadScope& operator=(const ManagedThreadScope&) = delete;
};
