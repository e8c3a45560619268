#include "api/core/StackTraceUtility.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
namespace
{
// The frames of the current call below the one of the method that asks.
const ManagedCallFrame* CallerFrames()
{
    const ManagedCallFrame* own = GetCurrentManagedCallFrame();
    return own ? own->GetCaller() : nullptr;
}

std::string TextOf(const Ref<System::String>& text)
{
    return text.Get() ? text->ToUtf8() : std::string();
}
} // namespace

void StackTraceUtility::Statics::cctor(Statics& statics)
{
    statics.projectFolder = System::String::get_Empty();
}

void StackTraceUtility::SetProjectFolder(Ref<System::String> folder)
{
    Statics& statics = StaticsOf<StackTraceUtility>();
    statics.projectFolder = System::String::IsNullOrEmpty(folder) ? folder : folder->Replace(Str("\\"), Str("/"));
}

Ref<System::String> StackTraceUtility::ExtractStackTrace()
{
    return ExtractFormattedStackTrace(CallerFrames());
}

Ref<System::String> StackTraceUtility::ExtractFormattedStackTrace(const ManagedCallFrame* frame)
{
    std::string text;
    text.reserve(255);
    for (; frame != nullptr; frame = frame->GetCaller())
    {
        ManagedMethod* method = const_cast<ManagedMethod*>(frame->GetMethod());
        ManagedClass* type = method ? ManagedMethodClass(method) : nullptr;
        if (type == nullptr)
            continue;
        const std::string nameSpace = ManagedClassNamespace(type);
        if (!nameSpace.empty())
            text += nameSpace + ".";
        text += ManagedClassName(type);
        text += ":";
        text += ManagedMethodName(method);
        text += "(";
        for (int32_t i = 0; i < ManagedMethodParameterCount(method); ++i)
        {
            ManagedType* parameter = ManagedMethodParameterType(method, i);
            if (i != 0)
                text += ", ";
            text += ManagedClassName(ManagedClassFromType(parameter));
            if (ManagedTypeIsByRef(parameter))
                text += "&";
        }
        text += ")\n";
    }
    return Str(text.c_str());
}

void StackTraceUtility::ExtractStringFromExceptionInternal(Ref<System::Object> exception, Ref<System::String>& message, Ref<System::String>& stackTrace)
{
    if (exception.Get() == nullptr)
        ThrowNew<System::ArgumentException>(Str("ExtractStringFromExceptionInternal called with null exception"));
    Ref<System::Exception> e = As<System::Exception>(exception);
    if (e.Get() == nullptr)
        ThrowNew<System::ArgumentException>(Str("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception"));

    std::string text;
    std::string trace;
    for (; e.Get() != nullptr; e = e->get_InnerException())
    {
        const std::string ownTrace = TextOf(e->get_StackTrace());
        trace = trace.empty() ? ownTrace : ownTrace + "\n" + trace;
        std::string line = ManagedClassName(e->GetManagedClass());
        Ref<System::String> eMessage = e->get_Message();
        if (eMessage.Get() != nullptr && eMessage->Trim()->get_Length() != 0)
            line += ": " + eMessage->ToUtf8();
        text = line;
        if (e->get_InnerException().Get() != nullptr)
            trace = "Rethrow as " + line + "\n" + trace;
    }
    message = Str(text.c_str());
    trace += "\n";
    trace += ExtractFormattedStackTrace(CallerFrames())->ToUtf8();
    stackTrace = Str(trace.c_str());
}

REDER_CLASS_BEGIN(StackTraceUtility, "RederEngine", "StackTraceUtility")
    REDER_STATICS();
    REDER_STATIC_FIELD(projectFolder);
    REDER_METHOD(SetProjectFolder);
    REDER_METHOD(ExtractStackTrace);
    REDER_METHOD(ExtractStringFromExceptionInternal).Out(1).Out(2);
REDER_CLASS_END()
} // namespace RederEngine
