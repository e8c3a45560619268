#include "api/core/math/RederString.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
Ref<System::String> RederString::Format(Ref<System::String> format, Ref<System::Array<System::Object>> arguments)
{
    return System::String::Format(format, arguments);
}

Ref<System::String> RederString::Format(const char* format, std::initializer_list<Ref<System::Object>> arguments)
{
    Ref<System::Array<System::Object>> array = System::Array<System::Object>::New(static_cast<int32_t>(arguments.size()));
    int32_t index = 0;
    for (const Ref<System::Object>& argument : arguments)
        (*array)[index++] = argument;
    return Format(Str(format), array);
}

REDER_CLASS_BEGIN(RederString, "RederEngine", "RederString")
    REDER_STATIC_METHOD_SIGNATURE(Format, Ref<System::String>(Ref<System::String>, Ref<System::Array<System::Object>>));
REDER_CLASS_END()
} // namespace RederEngine
