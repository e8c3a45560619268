#include "engine/scripting/runtime/ManagedException.h"

#include <cxxabi.h>
#include <exception>
#include <string>
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/runtime/ManagedMetadata.h"

namespace
{
thread_local ManagedCallFrame* t_TopFrame = nullptr;

System::Exception* NewNativeFailureException(const char* what)
{
    std::string message = "A native exception reached managed code: ";
    message += what;
    return New<System::Exception>(Str(message.c_str())).Get();
}
} // namespace

namespace System
{
Ref<String> Exception::get_Message()
{
    if (_message.Get() != nullptr)
        return _message;
    const std::string text = "Exception of type '" + GetManagedClass()->fullName + "' was thrown.";
    return Str(text.c_str());
}

Ref<String> Exception::ToString()
{
    Ref<String> message = get_Message();
    Ref<String> name = Str(GetManagedClass()->fullName.c_str());
    if (String::IsNullOrEmpty(message))
        return name;
    return String::Concat(name, Str(": "), message);
}

Ref<String> ArgumentException::get_Message()
{
    Ref<String> message = Exception::get_Message();
    if (String::IsNullOrEmpty(_paramName))
        return message;
    return String::Concat(message, Str("\nParameter name: "), _paramName);
}

void ArgumentNullException::ctor(Ref<String> paramName)
{
    ArgumentException::ctor(Str("Value cannot be null."), paramName);
}

void ArgumentOutOfRangeException::ctor(Ref<String> paramName)
{
    ArgumentException::ctor(Str("Specified argument was out of the range of valid values."), paramName);
}

#define REDER_DEFAULT_MESSAGE(Class, text) \
    void Class::ctor() { _message = Str(text); }

REDER_DEFAULT_MESSAGE(SystemException, "System error.")
REDER_DEFAULT_MESSAGE(ArgumentException, "Value does not fall within the expected range.")
REDER_DEFAULT_MESSAGE(ArgumentNullException, "Value cannot be null.")
REDER_DEFAULT_MESSAGE(ArgumentOutOfRangeException, "Specified argument was out of the range of valid values.")
REDER_DEFAULT_MESSAGE(ArithmeticException, "Overflow or underflow in the arithmetic operation.")
REDER_DEFAULT_MESSAGE(DivideByZeroException, "Attempted to divide by zero.")
REDER_DEFAULT_MESSAGE(OverflowException, "Arithmetic operation resulted in an overflow.")
REDER_DEFAULT_MESSAGE(FormatException, "One of the identified items was in an invalid format.")
REDER_DEFAULT_MESSAGE(IndexOutOfRangeException, "Index was outside the bounds of the array.")
REDER_DEFAULT_MESSAGE(InvalidCastException, "Specified cast is not valid.")
REDER_DEFAULT_MESSAGE(InvalidOperationException, "Operation is not valid due to the current state of the object.")
REDER_DEFAULT_MESSAGE(ObjectDisposedException, "Cannot access a disposed object.")
REDER_DEFAULT_MESSAGE(MemberAccessException, "Cannot access member.")
REDER_DEFAULT_MESSAGE(MissingMemberException, "Attempted to access a missing member.")
REDER_DEFAULT_MESSAGE(MissingMethodException, "Attempted to access a missing method.")
REDER_DEFAULT_MESSAGE(NotImplementedException, "The method or operation is not implemented.")
REDER_DEFAULT_MESSAGE(NotSupportedException, "Specified method is not supported.")
REDER_DEFAULT_MESSAGE(NullReferenceException, "Object reference not set to an instance of an object.")
REDER_DEFAULT_MESSAGE(OutOfMemoryException, "Insufficient memory to continue the execution of the program.")
REDER_DEFAULT_MESSAGE(Collections::Generic::KeyNotFoundException, "The given key was not present in the dictionary.")
REDER_DEFAULT_MESSAGE(Threading::SemaphoreFullException, "Adding the specified count to the semaphore would cause it to exceed its maximum count.")
#undef REDER_DEFAULT_MESSAGE
} // namespace System

void ThrowManagedException(System::Exception* exception)
{
    if (exception == nullptr)
        ThrowNullReferenceAccess();
    exception->_stackTraceString = FormatManagedStackTrace();
    throw ThrownException(exception);
}

void ThrowNullReferenceAccess()
{
    ThrowNew<System::NullReferenceException>();
}

void ThrowNullReferenceException()
{
    ThrowNew<System::NullReferenceException>(Str(""));
}

void ThrowInvalidCastException(const ManagedClass* from, const ManagedClass* to)
{
    const std::string message = "Unable to cast object of type '" + (from ? from->fullName : std::string("null")) + "' to type '" +
        (to ? to->fullName : std::string("null")) + "'.";
    ThrowNew<System::InvalidCastException>(Str(message.c_str()));
}

System::Exception* CurrentExceptionAsManaged()
{
    try
    {
        throw;
    }
    catch (const ThrownException& thrown)
    {
        return thrown.GetException().Get();
    }
    catch (abi::__forced_unwind&)
    {
        throw; // thread cancellation must keep unwinding
    }
    catch (const std::exception& failure)
    {
        return NewNativeFailureException(failure.what());
    }
    catch (...)
    {
        return NewNativeFailureException("unknown exception");
    }
}

void LogThrownExceptionAsError(const char* prefix, const ThrownException& thrown)
{
    Ref<System::Exception> exception = thrown.GetException();
    std::string text = prefix;
    text += exception->ToString()->ToUtf8();
    if (!System::String::IsNullOrEmpty(exception->_stackTraceString))
        text += "\n" + exception->_stackTraceString->ToUtf8();
    ErrorString(text.c_str());
}

ManagedCallFrame::ManagedCallFrame(const ManagedMethod* method) : m_Method(method), m_Caller(t_TopFrame)
{
    t_TopFrame = this;
}

ManagedCallFrame::~ManagedCallFrame()
{
    t_TopFrame = m_Caller;
}

const ManagedCallFrame* GetCurrentManagedCallFrame()
{
    return t_TopFrame;
}

Ref<System::String> FormatManagedStackTrace()
{
    std::string text;
    for (const ManagedCallFrame* frame = t_TopFrame; frame != nullptr; frame = frame->GetCaller())
    {
        const ManagedMethod* method = frame->GetMethod();
        if (method == nullptr)
            continue;
        text += method->klass->fullName + ":" + method->name + "(";
        for (size_t i = 0; i < method->parameters.size(); ++i)
        {
            if (i != 0)
                text += ",";
            const ManagedClass* type = method->parameters[i].klass;
            text += type ? type->fullName : std::string("?");
            if (method->parameters[i].byRef)
                text += "&";
        }
        text += ")\n";
    }
    return Str(text.c_str());
}
