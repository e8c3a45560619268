// Handles keep or observe a managed object from native memory, which the collector does not scan.
// A handle is a 32-bit number; 0 is never a handle. Strong handles are slots in a table the
// collector scans; weak ones are slots it clears when their object is collected.
#pragma once
#include <cstdint>
#include <utility>
#include "engine/scripting/runtime/Ref.h"

namespace System { class Object; }

uint32_t NewStrongHandle(System::Object* object, bool pinned);
uint32_t NewWeakHandle(System::Object* object, bool trackResurrection);
// The object, or null when it has been collected or the handle is unknown.
System::Object* HandleTarget(uint32_t handle);
// Unknown handles (and 0) are ignored.
void FreeHandle(uint32_t handle);
// Live handles of each kind, for tests and statistics.
uint32_t GetStrongHandleCount();
uint32_t GetWeakHandleCount();

// A managed reference that native memory may hold: a strong handle, released with the Rooted.
template<class T>
class Rooted
{
public:
    Rooted() : m_Handle(0), m_Object(nullptr) {}
    Rooted(const Ref<T>& object)
        : m_Handle(object.Get() ? NewStrongHandle(ManagedObjectStart(object.Get()), false) : 0)
        , m_Object(object.Get())
    {
    }
    Rooted(const Rooted& other) : Rooted(other.Get()) {}
    Rooted(Rooted&& other) noexcept : m_Handle(std::exchange(other.m_Handle, 0)), m_Object(std::exchange(other.m_Object, nullptr)) {}
    Rooted& operator=(Rooted other) noexcept
    {
        std::swap(m_Handle, other.m_Handle);
        std::swap(m_Object, other.m_Object);
        return *this;
    }
    ~Rooted() { FreeHandle(m_Handle); }

    // The collector does not move objects, so the pointer stays valid while the handle lives.
    Ref<T> Get() const { return Ref<T>(m_Object); }
    T* operator->() const { return Get().operator->(); }
    uint32_t GetHandle() const { return m_Handle; }

private:
    uint32_t m_Handle;
    T* m_Object;
};
