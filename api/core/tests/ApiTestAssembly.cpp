#include "api/core/tests/ApiTestAssembly.h"

#include "api/core/StackTraceUtility.h"
#include "engine/scripting/bindings/DebugLogHandlerABI.h"
#include "engine/scripting/bindings/UnhandledExceptionHandlerABI.h"
#include "engine/scripting/runtime/ManagedLookup.h"

namespace ApiTests
{
namespace
{
std::string TextOf(ManagedStringRef text)
{
    return text.Get() ? text.ToCoreString().c_str() : "null";
}

void LogException(System::Object* exception, System::Object*)
{
    EngineSide::loggedExceptions.push_back(static_cast<System::Exception*>(exception)->get_Message()->ToUtf8());
}

void Report(ManagedStringRef typeName, ManagedStringRef message, ManagedStringRef stackTrace)
{
    EngineSide::reports.push_back(TextOf(typeName) + "|" + TextOf(message) + "|" + TextOf(stackTrace));
}
} // namespace

Ref<System::String> Caller::Trace(int32_t depth)
{
    if (depth > 0)
    {
        ManagedMethod* self = FindManagedMethodByName(ClassOf(), "Trace", 1);
        int32_t next = depth - 1;
        void* arguments[] = {&next};
        System::Object* exception = nullptr;
        return static_cast<System::String*>(InvokeManagedMethod(self, nullptr, arguments, 1, &exception, false));
    }
    ManagedMethod* extract = FindManagedMethodByName(RederEngine::StackTraceUtility::ClassOf(), "ExtractStackTrace", 0);
    System::Object* exception = nullptr;
    return static_cast<System::String*>(InvokeManagedMethod(extract, nullptr, nullptr, 0, &exception, false));
}

void EngineSide::Reset()
{
    loggedExceptions.clear();
    reports.clear();
}

void EngineSide::Install()
{
    EnterInternalCall<icall::DebugLogHandler_Internal_LogException::Function>(icall::DebugLogHandler_Internal_LogException::kName, &LogException);
    EnterInternalCall<icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler::Function>(
        icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler::kName, &Report);
}

REDER_CLASS_BEGIN(Caller, "ApiTests", "Caller")
    REDER_METHOD(Trace);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Walker, "ApiTests", "Walker")
    REDER_ATTRIBUTE(RederEngine::DisallowMultipleComponent);
    REDER_ATTRIBUTE(RederEngine::ExecuteInEditMode);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SingleWalker, "ApiTests", "SingleWalker")
    REDER_ATTRIBUTE(RederEngine::DisallowMultipleComponent);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EditorWalker, "", "EditorWalker")
    REDER_ATTRIBUTE(RederEngine::ExecuteAlways);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Behaviour, "ApiTests", "Behaviour")
    REDER_METHOD(Wake);
    REDER_METHOD(Count);
    REDER_METHOD(Shared);
    REDER_METHOD(Hidden).Access(kFieldPrivate);
    REDER_FIELD(calls);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Countdown, "ApiTests", "Countdown")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_FIELD(left);
REDER_CLASS_END()
} // namespace ApiTests

REDER_ASSEMBLY_BEGIN(RegisterApiTestAssembly)
    REDER_ASSEMBLY_CLASS(ApiTests::Caller);
    REDER_ASSEMBLY_CLASS(ApiTests::Walker);
    REDER_ASSEMBLY_CLASS(ApiTests::SingleWalker);
    REDER_ASSEMBLY_CLASS(ApiTests::EditorWalker);
    REDER_ASSEMBLY_CLASS(ApiTests::Behaviour);
    REDER_ASSEMBLY_CLASS(ApiTests::Countdown);
REDER_ASSEMBLY_END()
