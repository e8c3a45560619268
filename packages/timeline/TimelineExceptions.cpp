#include "packages/timeline/TimelineExceptions.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::Timeline
{
namespace
{
Ref<System::String> Text(const char* text)
{
    return Ref<System::String>(NewManagedString(text));
}
} // namespace

void ThrowInvalidOperation(const char* message)
{
    throw ThrownException(New<System::InvalidOperationException>(Text(message)).Get());
}

void ThrowArgument(const char* message)
{
    throw ThrownException(New<System::ArgumentException>(Text(message)).Get());
}

void ThrowArgumentNull(const char* parameterName)
{
    throw ThrownException(New<System::ArgumentNullException>(Text(parameterName)).Get());
}

void ThrowArgumentOutOfRange(const char* parameterName, const char* message)
{
    throw ThrownException(New<System::ArgumentOutOfRangeException>(Text(parameterName), Text(message)).Get());
}
} // namespace RederEngine::Timeline
