// The managed exceptions the package raises to its callers.
#pragma once

namespace RederEngine::Timeline
{
[[noreturn]] void ThrowInvalidOperation(const char* message);
[[noreturn]] void ThrowArgument(const char* message);
[[noreturn]] void ThrowArgumentNull(const char* parameterName);
[[noreturn]] void ThrowArgumentOutOfRange(const char* parameterName, const char* message);
} // namespace RederEngine::Timeline
