// Coroutines: a method returning Ref<System::Collections::IEnumerator> that uses co_yield is an
// iterator, as in managed code. Its frame lives on the collected heap; nothing runs until the first
// MoveNext; each co_yield hands Current to the caller; co_return (or the end) finishes it.
//
//   Ref<IEnumerator> Hero::Blink(int32_t times)
//   {
//       for (int32_t i = 0; i < times; ++i)
//       {
//           visible = !visible;
//           co_yield New<WaitForSeconds>(0.1f);
//       }
//   }
//
// A frame holds managed values and plain data; the collector scans it word by word. An exception
// thrown in the body comes out of the MoveNext that ran it.
#pragma once
#include <coroutine>
#include <exception>
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace System::Runtime::CompilerServices
{
// The enumerator of one coroutine.
class IteratorCoroutine final : public Object, public Collections::IEnumerator, public IDisposable
{
    REDER_CLASS(IteratorCoroutine, Object);

    bool MoveNext() override;
    Ref<Object> get_Current() override;
    // Not supported by iterators: System.NotSupportedException.
    void Reset() override;
    // Ends the coroutine where it stands, running the destructors of its frame.
    void Dispose() override;
    // An abandoned coroutine's frame is destroyed like Dispose does.
    void Finalize() override;

    void* m_Frame; // std::coroutine_handle<ManagedCoroutinePromise>::address()
    bool m_Finished;
};
} // namespace System::Runtime::CompilerServices

struct ManagedCoroutinePromise
{
    System::Object* current = nullptr;
    std::exception_ptr failure;

    static void* operator new(size_t size) { return AllocateCollectedMemory(size, false); }
    static void operator delete(void*) {} // the collector frees frames

    Ref<System::Collections::IEnumerator> get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    template<class T>
    std::suspend_always yield_value(const Ref<T>& value)
    {
        current = value.Get() ? ManagedObjectStart(value.Get()) : nullptr;
        return {};
    }
    std::suspend_always yield_value(std::nullptr_t)
    {
        current = nullptr;
        return {};
    }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
};

template<class... Arguments>
struct std::coroutine_traits<Ref<System::Collections::IEnumerator>, Arguments...>
{
    using promise_type = ManagedCoroutinePromise;
};
