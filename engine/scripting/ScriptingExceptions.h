// Exceptions that native code makes for scripts. Messages are formatted printf-style into 5,120
// bytes (longer ones are cut to 5,119 characters); a class that cannot be made gives a
// System.Exception with the message. A Make operation returns the exception so that
// the caller finishes its clean-up and throws it afterwards (internal calls hand it back through
// their exception out-parameter); a Throw operation raises it at once.
//
// A null self in an internal call raises the runtime's ThrowNullReferenceException (Ref.h).
#pragma once
#include <cstdarg>

namespace System { class Exception; }

inline constexpr int kScriptExceptionMessageCapacity = 5120;

System::Exception* MakeArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The runtime's text naming the parameter.
System::Exception* MakeArgumentNullException(const char* parameterName);
// An empty message.
System::Exception* MakeNullReferenceException();
// The one an internal call throws when its receiver is null or has no native object (empty message).
System::Exception* MakeSelfNullReferenceException();
System::Exception* MakeNullReferenceExceptionWithMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowNullReferenceExceptionWithMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
System::Exception* MakeInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
System::Exception* MakeIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// RederEngine.RederException of the scripting manager's "RederEngine.CoreModule.dll"; without that
// assembly a System.Exception with the same message.
System::Exception* MakeRederException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowRederException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.<className> of the base class library; System.Exception when there is no such class.
[[noreturn]] void ThrowSystemException(const char* className, const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
// System.NullReferenceException with the message "(null)" when the pointer is null.
void ThrowIfNullPointer(const void* pointer);
