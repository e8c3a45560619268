// Managed exceptions. An exception is a managed object (System.Exception or a subclass); it crosses
// C++ frames inside one carrier type, ThrownException, which keeps it alive through a strong
// handle. Managed code throws with Throw / ThrowNew and catches the carrier:
//
//   try { ThrowNew<System::InvalidOperationException>(Str("no target")); }
//   catch (const ThrownException& thrown)
//   {
//       if (Ref<System::InvalidOperationException> e = thrown.As<System::InvalidOperationException>()) ...
//       else throw;
//   }
//
// Calls from native code into managed code (invokers, the player loop) catch everything, so no C++
// exception leaves managed code into engine code.
#pragma once
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedString.h"

struct ManagedMethod;

namespace System
{
class Exception : public Object
{
    REDER_CLASS(Exception, Object);

    void ctor() {}
    void ctor(Ref<String> message) { _message = message; }
    void ctor(Ref<String> message, Ref<Exception> innerException)
    {
        _message = message;
        _innerException = innerException;
    }

    // The message given, or "Exception of type 'Namespace.Class' was thrown."
    virtual Ref<String> get_Message();
    Ref<Exception> get_InnerException() { return _innerException; }
    // The managed frames between the throw and the native caller, innermost first.
    Ref<String> get_StackTrace() { return _stackTraceString; }
    // "Namespace.Class: message"
    Ref<String> ToString() override;
    // The result code that interop reports for the exception; 0 unless a class sets its own.
    int32_t get_HResult() const { return _HResult; }
    void set_HResult(int32_t value) { _HResult = value; }

    Ref<String> _message;
    Ref<Exception> _innerException;
    Ref<String> _stackTraceString;
    int32_t _HResult;
};

#define REDER_EXCEPTION_CLASS(Name, Parent) \
    class Name : public Parent              \
    {                                       \
        REDER_CLASS(Name, Parent);          \
        void ctor();                        \
        using Parent::ctor;                 \
    }

REDER_EXCEPTION_CLASS(SystemException, Exception);

class ArgumentException : public SystemException
{
    REDER_CLASS(ArgumentException, SystemException);
    void ctor();
    using SystemException::ctor;
    void ctor(Ref<String> message, Ref<String> paramName)
    {
        _message = message;
        _paramName = paramName;
    }
    // The message, then "\nParameter name: " and the parameter's name when one is given.
    Ref<String> get_Message() override;
    Ref<String> get_ParamName() { return _paramName; }

    Ref<String> _paramName;
};

class ArgumentNullException : public ArgumentException
{
    REDER_CLASS(ArgumentNullException, ArgumentException);
    void ctor();
    // Names the parameter, with the message "Value cannot be null."
    void ctor(Ref<String> paramName);
    void ctor(Ref<String> paramName, Ref<String> message) { ArgumentException::ctor(message, paramName); }
};

class ArgumentOutOfRangeException : public ArgumentException
{
    REDER_CLASS(ArgumentOutOfRangeException, ArgumentException);
    void ctor();
    // Names the parameter, with the message "Specified argument was out of the range of valid values."
    void ctor(Ref<String> paramName);
    void ctor(Ref<String> paramName, Ref<String> message) { ArgumentException::ctor(message, paramName); }
};

REDER_EXCEPTION_CLASS(ArithmeticException, SystemException);
REDER_EXCEPTION_CLASS(DivideByZeroException, ArithmeticException);
REDER_EXCEPTION_CLASS(OverflowException, ArithmeticException);
REDER_EXCEPTION_CLASS(FormatException, SystemException);
REDER_EXCEPTION_CLASS(IndexOutOfRangeException, SystemException);
REDER_EXCEPTION_CLASS(InvalidCastException, SystemException);
REDER_EXCEPTION_CLASS(InvalidOperationException, SystemException);
REDER_EXCEPTION_CLASS(ObjectDisposedException, InvalidOperationException);
REDER_EXCEPTION_CLASS(MemberAccessException, SystemException);
REDER_EXCEPTION_CLASS(MissingMemberException, MemberAccessException);
REDER_EXCEPTION_CLASS(MissingMethodException, MissingMemberException);
REDER_EXCEPTION_CLASS(NotImplementedException, SystemException);
REDER_EXCEPTION_CLASS(NotSupportedException, SystemException);
REDER_EXCEPTION_CLASS(NullReferenceException, SystemException);
REDER_EXCEPTION_CLASS(OutOfMemoryException, SystemException);

namespace Collections::Generic
{
REDER_EXCEPTION_CLASS(KeyNotFoundException, SystemException);
}

namespace Threading
{
REDER_EXCEPTION_CLASS(SemaphoreFullException, SystemException);
}

namespace Reflection
{
// What a reflective call raises around the called method's own exception (its inner exception).
class TargetInvocationException : public Exception
{
    REDER_CLASS(TargetInvocationException, Exception);
    void ctor(Ref<Exception> inner) { Exception::ctor(Str("Exception has been thrown by the target of an invocation."), inner); }
    using Exception::ctor;
};
} // namespace Reflection
} // namespace System

// The one C++ type that carries a managed exception across C++ frames.
class ThrownException
{
public:
    explicit ThrownException(System::Exception* exception) : m_Exception(Ref<System::Exception>(exception)) {}

    Ref<System::Exception> GetException() const { return m_Exception.Get(); }
    // The exception when it is a T (or derives from it), else null.
    template<class T>
    Ref<T> As() const
    {
        return ::As<T>(GetException());
    }

private:
    Rooted<System::Exception> m_Exception;
};

// Records the stack trace in the exception, then throws it. Code that calls this releases its
// resources through destructors.
[[noreturn]] void ThrowManagedException(System::Exception* exception);
[[noreturn]] inline void Throw(const Ref<System::Exception>& exception)
{
    ThrowManagedException(exception.operator->());
}

template<class E, class... Args>
[[noreturn]] void ThrowNew(Args&&... arguments);

// The managed exception for the C++ exception being handled: the carried one, or a
// System.Exception describing a native exception. Call only inside a catch block.
System::Exception* CurrentExceptionAsManaged();

// Logs "<prefix><Class>: <message>" and the stack trace as an error.
void LogThrownExceptionAsError(const char* prefix, const ThrownException& thrown);

// The shadow stack of managed frames of the current thread, which stack traces are made from.
// Invokers push a frame for every call from native code; managed code may push its own.
class ManagedCallFrame
{
public:
    explicit ManagedCallFrame(const ManagedMethod* method);
    ~ManagedCallFrame();
    ManagedCallFrame(const ManagedCallFrame&) = delete;
    ManagedCallFrame& operator=(const ManagedCallFrame&) = delete;

    const ManagedMethod* GetMethod() const { return m_Method; }
    const ManagedCallFrame* GetCaller() const { return m_Caller; }

private:
    const ManagedMethod* m_Method;
    ManagedCallFrame* m_Caller;
};

const ManagedCallFrame* GetCurrentManagedCallFrame();
// One line per frame, innermost first: "Namespace.Class:Method(ArgumentTypes)".
Ref<System::String> FormatManagedStackTrace();

#include "engine/scripting/runtime/ManagedNew.h"

template<class E, class... Args>
[[noreturn]] void ThrowNew(Args&&... arguments)
{
    ThrowManagedException(New<E>(std::forward<Args>(arguments)...).Get());
}
