#include "engine/scripting/runtime/ManagedCoroutine.h"

#include "engine/scripting/runtime/ManagedException.h"

namespace
{
using Handle = std::coroutine_handle<ManagedCoroutinePromise>;
}

void VisitCoroutineFrame(System::Object* object, ManagedReferenceVisitor visit, void* context)
{
    auto* coroutine = static_cast<System::Runtime::CompilerServices::IteratorCoroutine*>(object);
    if (coroutine->m_Frame != nullptr)
        VisitCollectedBlock(coroutine->m_Frame, visit, context);
}

Ref<System::Collections::IEnumerator> ManagedCoroutinePromise::get_return_object()
{
    using System::Runtime::CompilerServices::IteratorCoroutine;
    auto* coroutine = static_cast<IteratorCoroutine*>(AllocateManagedObject(IteratorCoroutine::ClassOf()));
    coroutine->m_Frame = Handle::from_promise(*this).address();
    return Ref<System::Collections::IEnumerator>(coroutine);
}

namespace System::Runtime::CompilerServices
{
bool IteratorCoroutine::MoveNext()
{
    if (m_Finished || m_Frame == nullptr)
        return false;
    Handle frame = Handle::from_address(m_Frame);
    frame.resume();
    if (frame.done())
        m_Finished = true;
    if (std::exception_ptr failure = frame.promise().failure)
    {
        frame.promise().failure = nullptr;
        m_Finished = true;
        std::rethrow_exception(failure);
    }
    return !m_Finished;
}

Ref<Object> IteratorCoroutine::get_Current()
{
    if (m_Frame == nullptr)
        return nullptr;
    return Handle::from_address(m_Frame).promise().current;
}

void IteratorCoroutine::Reset()
{
    ThrowNew<NotSupportedException>();
}

void IteratorCoroutine::Dispose()
{
    if (m_Frame == nullptr)
        return;
    void* frame = m_Frame;
    m_Frame = nullptr;
    m_Finished = true;
    Handle::from_address(frame).destroy();
}

void IteratorCoroutine::Finalize()
{
    Dispose();
}
} // namespace System::Runtime::CompilerServices
