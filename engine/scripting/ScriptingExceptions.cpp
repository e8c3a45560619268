#include "engine/scripting/ScriptingExceptions.h"

#include <cstdio>
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
constexpr const char* kCoreModuleFileName = "RederEngine.CoreModule.dll";

// The named class of the image, or System.Exception when it has no such exception class, so the
// message is never lost.
System::Exception* NewException(ManagedImage* image, const char* nameSpace, const char* name, const char* format, va_list arguments)
    __attribute__((format(printf, 4, 0)));

System::Exception* NewException(ManagedImage* image, const char* nameSpace, const char* name, const char* format, va_list arguments)
{
    char message[kScriptExceptionMessageCapacity];
    vsnprintf(message, sizeof(message), format, arguments);
    System::Exception* exception = image ? NewManagedExceptionByName(image, nameSpace, name, message) : nullptr;
    return exception ? exception : NewManagedExceptionByName(GetCorlibImage(), "System", "Exception", message);
}

System::Exception* NewSystemException(const char* name, const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

System::Exception* NewSystemException(const char* name, const char* format, va_list arguments)
{
    return NewException(GetCorlibImage(), "System", name, format, arguments);
}

System::Exception* NewRederException(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

System::Exception* NewRederException(const char* format, va_list arguments)
{
    const MonoManager* manager = FindMonoManager();
    ManagedImage* image = manager ? manager->GetAssemblyImage(manager->GetAssemblyIndexByListedName(kCoreModuleFileName)) : nullptr;
    return NewException(image, "RederEngine", "RederException", format, arguments);
}
} // namespace

#define REDER_FORMAT_EXCEPTION(call)     \
    va_list arguments;                   \
    va_start(arguments, format);         \
    System::Exception* made = call;      \
    va_end(arguments)

System::Exception* MakeArgumentException(const char* format, ...)
{
    REDER_FORMAT_EXCEPTION(NewSystemException("ArgumentException", format, arguments));
    return made;
}

void ThrowArgumentException(const char* format, ...)
{
    REDER_FORMAT_EXCEPTION(NewSystemException("ArgumentException", format, arguments));
    ThrowManagedException(made);
}

System::Exception* MakeArgumentNullException(const char* parameterName)
{
    return NewArgumentNullException(parameterName);
}

System::Exception* MakeNullReferenceException()
{
    return NewManagedExceptionByName(GetCorlibImage(), "System", "NullReferenceException", "");
}

System::Exception* MakeSelfNullReferenceException()
{
    return MakeNullReferenceException();
}

System::Exception* MakeNullReferenceExceptionWithMessage(const char* format, ...)
{
    REDER_FORMAT_EXCEPTION(NewSystemException("NullReferenceException", format, arguments));
    return made;
}

void ThrowNullReferenceExceptionWithMessage(const char* format, ...)
{
    REDER_FORMAT_EXCEPTION(NewSystemException("NullReferenceException", format, arguments));
    ThrowManagedException(made);
}

System::Exception* MakeInvalidOperationException(const char* format, ...)
{
    REDER_FORMAT_EXCEPTION(NewSystemException("InvalidOperationException", format, arguments));
    return made;
}

System::Exception* MakeIndexOutOfRangeException(const char* format, ...)
{
    REDER_FORMAT_EXCEPTION(NewSystemException("IndexOutOfRangeException", format, arguments));
    return made;
}

System::Exception* MakeRederException(const char* format, ...)
{
    REDER_FORMAT_EXCEPTION(NewRederException(format, arguments));
    return made;
}

void ThrowRederException(const char* format, ...)
{
    REDER_FORMAT_EXCEPTION(NewRederException(format, arguments));
    ThrowManagedException(made);
}

#undef REDER_FORMAT_EXCEPTION

void ThrowSystemException(const char* className, const char* format, va_list arguments)
{
    ThrowManagedException(NewSystemException(className, format, arguments));
}

void ThrowIfNullPointer(const void* pointer)
{
    if (pointer == nullptr)
        ThrowManagedException(NewManagedExceptionByName(GetCorlibImage(), "System", "NullReferenceException", "(null)"));
}
