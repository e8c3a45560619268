#include "api/core/tests/ApiTestAssembly.h"

#include "api/core/ScriptAttributes.h"
#include "api/core/StackTraceUtility.h"
#include "engine/scripting/bindings/DebugLogHandlerABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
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

void WriteLogEntry(int32_t level, ManagedStringRef message, System::Object* context)
{
    EngineSide::logEntries.push_back(std::to_string(level) + "|" + TextOf(message));
    EngineSide::lastLogContext = context;
}

void PrintToConsole(ManagedStringRef text)
{
    EngineSide::consolePrints.push_back(TextOf(text));
}

void CreateScriptableObject(System::Object* self)
{
    EngineSide::createdScriptableObjects.push_back(self);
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

void RecordingHandler::LogFormat(RederEngine::LogType logType, Ref<RederEngine::Object>, Ref<System::String> format,
                                 Ref<System::Array<System::Object>> args)
{
    std::string entry = std::to_string(static_cast<int>(logType)) + "|" + format->ToUtf8();
    for (const Ref<System::Object>& arg : *args)
        entry += "|" + arg->ToString()->ToUtf8();
    entries().push_back(entry);
}

void RecordingHandler::LogException(Ref<System::Exception> exception, Ref<RederEngine::Object>)
{
    entries().push_back("exception|" + exception->get_Message()->ToUtf8());
}

void Listener::Fail()
{
    heard().push_back("fail");
    ThrowNew<System::InvalidOperationException>(Str("listener failed"));
}

std::vector<std::string>& Listener::heard()
{
    static std::vector<std::string> list;
    return list;
}

std::vector<std::string>& RecordingHandler::entries()
{
    static std::vector<std::string> list;
    return list;
}

void EngineSide::Reset()
{
    loggedExceptions.clear();
    reports.clear();
    logEntries.clear();
    lastLogContext = nullptr;
    consolePrints.clear();
    createdScriptableObjects.clear();
}

void EngineSide::Install()
{
    EnterInternalCall<icall::DebugLogHandler_Internal_LogException::Function>(icall::DebugLogHandler_Internal_LogException::kName, &LogException);
    EnterInternalCall<icall::RederLogWriter_WriteStringToRederLogImpl::Function>(icall::RederLogWriter_WriteStringToRederLogImpl::kName, &PrintToConsole);
    EnterInternalCall<icall::DebugLogHandler_Internal_Log::Function>(icall::DebugLogHandler_Internal_Log::kName, &WriteLogEntry);
    EnterInternalCall<icall::ScriptableObject_CreateScriptableObject::Function>(icall::ScriptableObject_CreateScriptableObject::kName,
                                                                               &CreateScriptableObject);
    EnterInternalCall<icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler::Function>(
        icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler::kName, &Report);
}

REDER_CLASS_BEGIN(RecordingHandler, "ApiTests", "RecordingHandler")
    REDER_IMPLEMENTS(RederEngine::ILogMessageHandler);
REDER_CLASS_END()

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

REDER_CLASS_BEGIN(Mover, "ApiTests", "Mover")
    REDER_ATTRIBUTE(RederEngine::RequireComponent<ApiTests::Walker>);
    REDER_ATTRIBUTE(RederEngine::ExecutionOrder<-50>);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Climber, "ApiTests", "Climber")
    d.Attribute<RederEngine::RequireComponent<ApiTests::Listener, ApiTests::Behaviour>>();
REDER_CLASS_END()

REDER_CLASS_BEGIN(CountingStream, "ApiTests", "CountingStream")
    REDER_FIELD(answer);
    REDER_FIELD(calls);
REDER_CLASS_END()

void RecordingConnection::Poll()
{
    if (++polls > 1000)
        ThrowNew<System::InvalidOperationException>(Str("the wait never ends"));
    if (waitClock != nullptr)
        waitClock->Advance(1000000);
    if (polls == deliverAtPoll)
        RederEngine::Networking::PlayerConnection::PlayerConnection::MessageCallbackInternal(nullptr, 0, 1, deliverGuid);
}

REDER_CLASS_BEGIN(RecordingConnection, "ApiTests", "RecordingConnection")
    REDER_IMPLEMENTS(RederEngine::Networking::PlayerConnection::INativeConnection);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Listener, "ApiTests", "Listener")
    REDER_METHOD(Ping);
    REDER_METHOD(TakeInt);
    REDER_METHOD(TakeString);
    REDER_METHOD(TakeObject);
    REDER_METHOD(TakeSingleWalker);
    REDER_METHOD(Fail);
    REDER_METHOD(Shared);
    REDER_METHOD(Quiet).Access(kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Behaviour, "ApiTests", "Behaviour")
    REDER_METHOD(Wake);
    REDER_METHOD(Count);
    REDER_METHOD(Greet);
    REDER_METHOD(Shared);
    REDER_METHOD(Hidden).Access(kFieldPrivate);
    REDER_FIELD(calls);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Countdown, "ApiTests", "Countdown")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_FIELD(left);
REDER_CLASS_END()

Ref<System::String> Scorer::Shout(Ref<System::String> text)
{
    return Str((text->ToUtf8() + "!").c_str());
}

int32_t Scorer::Refuse(int32_t)
{
    ThrowNew<System::InvalidOperationException>(Str("refused"));
}

REDER_CLASS_BEGIN(ScoreHandler, "ApiTests", "ScoreHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(LabelHandler, "ApiTests", "LabelHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Scorer, "ApiTests", "Scorer")
    REDER_FIELD(total);
    REDER_METHOD(Add);
    REDER_METHOD(Twice);
    REDER_METHOD(Shout);
    REDER_METHOD(Refuse);
    REDER_METHOD(Halve);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IPackedBytes, "ApiTests", "IPackedBytes")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PackedScore, "ApiTests", "PackedScore")
    REDER_IMPLEMENTS(ApiTests::IPackedBytes);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StepAsset, "ApiTests", "StepAsset")
REDER_CLASS_END()

REDER_CLASS_BEGIN(StepBehaviour, "ApiTests", "StepBehaviour")
    REDER_FIELD(steps);
    REDER_FIELD(label);
REDER_CLASS_END()
} // namespace ApiTests

REDER_VALUE_TYPE_BEGIN(ApiTests::SmallFlag, "ApiTests", "SmallFlag")
    REDER_ENUM_VALUE(Off);
    REDER_ENUM_VALUE(On);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(ApiTests::WideMask, "ApiTests", "WideMask")
    REDER_ENUM_VALUE(Low);
    REDER_ENUM_VALUE(High);
REDER_VALUE_TYPE_END()

REDER_ASSEMBLY_BEGIN(RegisterApiTestAssembly)
    REDER_ASSEMBLY_CLASS(ApiTests::Caller);
    REDER_ASSEMBLY_CLASS(ApiTests::RecordingHandler);
    REDER_ASSEMBLY_CLASS(ApiTests::Walker);
    REDER_ASSEMBLY_CLASS(ApiTests::SingleWalker);
    REDER_ASSEMBLY_CLASS(ApiTests::EditorWalker);
    REDER_ASSEMBLY_CLASS(ApiTests::Mover);
    REDER_ASSEMBLY_CLASS(ApiTests::Climber);
    REDER_ASSEMBLY_CLASS(ApiTests::CountingStream);
    REDER_ASSEMBLY_CLASS(ApiTests::RecordingConnection);
    REDER_ASSEMBLY_CLASS(ApiTests::Listener);
    REDER_ASSEMBLY_CLASS(ApiTests::Behaviour);
    REDER_ASSEMBLY_CLASS(ApiTests::Countdown);
    REDER_ASSEMBLY_CLASS(ApiTests::ScoreHandler);
    REDER_ASSEMBLY_CLASS(ApiTests::LabelHandler);
    REDER_ASSEMBLY_CLASS(ApiTests::Scorer);
    REDER_ASSEMBLY_CLASS(ApiTests::IPackedBytes);
    REDER_ASSEMBLY_CLASS(ApiTests::PackedScore);
    REDER_ASSEMBLY_CLASS(ApiTests::StepAsset);
    REDER_ASSEMBLY_CLASS(ApiTests::StepBehaviour);
    REDER_ASSEMBLY_VALUE_TYPE(ApiTests::SmallFlag);
    REDER_ASSEMBLY_VALUE_TYPE(ApiTests::WideMask);
REDER_ASSEMBLY_END()
