#include "engine/scripting/runtime/ManagedDelegate.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
using DelegateArray = System::Array<System::Delegate>;

// The delegates a delegate stands for: its invocation list, or itself.
int32_t CountOf(System::Delegate* d)
{
    return d->_invocationList.Get() ? d->_invocationList->get_Length() : 1;
}

System::Delegate* EntryOf(System::Delegate* d, int32_t index)
{
    return d->_invocationList.Get() ? (*d->_invocationList)[index].Get() : d;
}

bool SameSingle(System::Delegate* a, System::Delegate* b)
{
    return a->GetManagedClass() == b->GetManagedClass() && a->_invoke == b->_invoke && a->_target.Get() == b->_target.Get() &&
        memcmp(a->_function, b->_function, sizeof(a->_function)) == 0;
}

// A delegate of the class of `like` standing for entries [0, count) of the list.
Ref<System::Delegate> FromList(System::Delegate* like, Ref<DelegateArray> list, int32_t count)
{
    if (count == 0)
        return nullptr;
    if (count == 1)
        return (*list)[0];
    auto* made = static_cast<System::Delegate*>(AllocateManagedObject(like->GetManagedClass()));
    System::Delegate* last = (*list)[count - 1].Get();
    made->_target = last->_target;
    made->_invoke = last->_invoke;
    memcpy(made->_function, last->_function, sizeof(made->_function));
    if (count != list->get_Length())
    {
        Ref<DelegateArray> trimmed = DelegateArray::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*trimmed)[i] = (*list)[i];
        list = trimmed;
    }
    made->_invocationList = list;
    return made;
}
} // namespace

void VisitDelegateClosure(System::Object* object, ManagedReferenceVisitor visit, void* context)
{
    // A closure is a collected block of its own; function pointers lie outside the heap.
    void* closure = static_cast<System::Delegate*>(object)->_function[0];
    if (closure != nullptr && FindCollectedBlock(closure) == closure)
        VisitCollectedBlock(closure, visit, context);
}

namespace System
{
ManagedMethod* Delegate::GetMethod()
{
    if (_function[1] == ManagedMethodDelegateTag())
        return static_cast<ManagedMethod*>(_function[0]);
    if (_target.Get() == nullptr)
        return nullptr;
    for (ManagedClass* klass = _target->GetManagedClass(); klass != nullptr; klass = klass->parent)
        for (ManagedMethod* method : klass->Methods())
            if (!method->isStatic && memcmp(method->nativeFunction, _function, sizeof(_function)) == 0)
                return method;
    return nullptr;
}

Ref<Delegate> Delegate::CreateDelegate(Ref<Type> type, Ref<Object> target, ManagedMethod* method)
{
    if (type.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("type"));
    if (method == nullptr)
        ThrowNew<ArgumentNullException>(Str("method"));
    ManagedClass* klass = type->GetClass();
    if (klass == nullptr || !ManagedClassIsSubclassOf(klass, MulticastDelegate::ClassOf()) || klass->bindMethod == nullptr)
        ThrowNew<ArgumentException>(Str("Type must derive from Delegate."), Str("type"));
    // An instance method needs a target of its class; a static one takes none.
    const bool fitsTarget = method->isStatic ? target.Get() == nullptr
                                             : target.Get() != nullptr && ManagedObjectIsInstanceOf(target.Get(), method->klass);
    Object* made = fitsTarget ? klass->bindMethod(target.Get(), method) : nullptr;
    if (made == nullptr)
        ThrowNew<ArgumentException>(Str("method arguments are incompatible"));
    return static_cast<Delegate*>(made);
}

Ref<Delegate> Delegate::CreateDelegate(Ref<Type> type, ManagedMethod* method)
{
    return CreateDelegate(type, Ref<Object>(), method);
}

void* ManagedMethodDelegateTag()
{
    static char tag;
    return &tag;
}

System::Object* InvokeDelegateMethod(Delegate* self, void** arguments, int32_t count)
{
    ManagedMethod* method = static_cast<ManagedMethod*>(self->_function[0]);
    void* target = nullptr;
    if (!method->isStatic)
    {
        // A value type's method runs on the boxed value's bytes.
        Object* object = self->_target.Get();
        const bool valueType = method->klass->kind == ManagedClassKind::ValueType || method->klass->kind == ManagedClassKind::Enum;
        target = valueType && object != nullptr ? static_cast<void*>(reinterpret_cast<char*>(object) + kManagedObjectHeaderSize) : object;
    }
    Object* exception = nullptr;
    Object* result = InvokeManagedMethod(method, target, arguments, count, &exception, false);
    if (exception != nullptr)
        Throw(Ref<Exception>(static_cast<Exception*>(exception)));
    return result;
}

Ref<Delegate> Delegate::Combine(const Ref<Delegate>& a, const Ref<Delegate>& b)
{
    if (a.Get() == nullptr)
        return b;
    if (b.Get() == nullptr)
        return a;
    if (a->GetManagedClass() != b->GetManagedClass())
        ThrowNew<ArgumentException>(Str("Delegates must be of the same type."));
    const int32_t countA = CountOf(a.Get()), countB = CountOf(b.Get());
    Ref<DelegateArray> list = DelegateArray::New(countA + countB);
    for (int32_t i = 0; i < countA; ++i)
        (*list)[i] = EntryOf(a.Get(), i);
    for (int32_t i = 0; i < countB; ++i)
        (*list)[countA + i] = EntryOf(b.Get(), i);
    return FromList(a.Get(), list, countA + countB);
}

Ref<Delegate> Delegate::Remove(const Ref<Delegate>& source, const Ref<Delegate>& value)
{
    if (source.Get() == nullptr || value.Get() == nullptr)
        return source;
    const int32_t count = CountOf(source.Get()), removeCount = CountOf(value.Get());
    for (int32_t start = count - removeCount; start >= 0; --start)
    {
        bool match = true;
        for (int32_t i = 0; i < removeCount && match; ++i)
            match = SameSingle(EntryOf(source.Get(), start + i), EntryOf(value.Get(), i));
        if (!match)
            continue;
        Ref<DelegateArray> rest = DelegateArray::New(count - removeCount);
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i)
            if (i < start || i >= start + removeCount)
                (*rest)[kept++] = EntryOf(source.Get(), i);
        return FromList(source.Get(), rest, kept);
    }
    return source;
}

Ref<Array<Delegate>> Delegate::GetInvocationList()
{
    const int32_t count = CountOf(this);
    Ref<DelegateArray> list = DelegateArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*list)[i] = EntryOf(this, i);
    return list;
}

bool Delegate::Equals(Object* other)
{
    if (other == nullptr || other->GetManagedClass() != GetManagedClass())
        return false;
    auto* that = static_cast<Delegate*>(other);
    if (CountOf(this) != CountOf(that))
        return false;
    for (int32_t i = 0; i < CountOf(this); ++i)
        if (!SameSingle(EntryOf(this, i), EntryOf(that, i)))
            return false;
    return true;
}

int32_t Delegate::GetHashCode()
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(_invoke) >> 4) ^ static_cast<int32_t>(reinterpret_cast<uintptr_t>(_target.Get()) >> 4);
}
} // namespace System
