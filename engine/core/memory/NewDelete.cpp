// The global operator new and delete: every C++ allocation goes through the memory manager under
// label 9 NewDelete. The manager calls LinkGlobalNewDelete, so any program that allocates through it
// also links these replacements.
#include <new>
#include "engine/core/memory/Memory.h"

void LinkGlobalNewDelete() {}

// ThreadSanitizer links its own operator new and delete into the program, so the replacements
// would be defined twice; under it C++ allocations bypass the labels.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define REDER_TSAN_OWNS_NEW_DELETE 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define REDER_TSAN_OWNS_NEW_DELETE 1
#endif

#if !defined(REDER_TSAN_OWNS_NEW_DELETE)

static void* OperatorNewWithLabel(size_t size, size_t align, const char* text)
{
    void* p = MallocWithLabel(size == 0 ? 4 : size, align < 16 ? 16 : align, kMemNewDelete, kAllocateOptionNone, text, 0);
    if (!p)
        throw std::bad_alloc(); // reached only when the out-of-memory report did not stop the process
    return p;
}

static void* OperatorNewArray(size_t size, size_t align)
{
    return OperatorNewWithLabel(size, align, "Overloaded New[]");
}

static void OperatorDelete(void* p) noexcept
{
    FreeWithLabel(p, kMemNewDelete);
}

static void OperatorDeleteArray(void* p) noexcept
{
    FreeWithLabel(p, kMemNewDelete);
}

static void* OperatorNewNothrow(size_t size, size_t align, const char* text) noexcept
{
    return MallocWithLabel(size, align < 16 ? 16 : align, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, text, 0);
}

void* operator new(size_t size) { return OperatorNewWithLabel(size, 16, "Overloaded New"); }
void* operator new[](size_t size) { return OperatorNewArray(size, 16); }
void* operator new(size_t size, std::align_val_t align) { return OperatorNewWithLabel(size, (size_t)align, "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t align) { return OperatorNewArray(size, (size_t)align); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return OperatorNewNothrow(size, 16, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return OperatorNewNothrow(size, 16, "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept { return OperatorNewNothrow(size, (size_t)align, "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept { return OperatorNewNothrow(size, (size_t)align, "Overloaded New[]"); }

void operator delete(void* p) noexcept { OperatorDelete(p); }
void operator delete[](void* p) noexcept { OperatorDeleteArray(p); }
void operator delete(void* p, size_t) noexcept { OperatorDelete(p); }
void operator delete[](void* p, size_t) noexcept { OperatorDeleteArray(p); }
void operator delete(void* p, std::align_val_t) noexcept { OperatorDelete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { OperatorDeleteArray(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { OperatorDelete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { OperatorDeleteArray(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { OperatorDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { OperatorDeleteArray(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { OperatorDelete(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { OperatorDeleteArray(p); }
#endif
