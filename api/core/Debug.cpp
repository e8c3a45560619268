#include "api/core/Debug.h"

#include <bit>
#include "api/core/Object.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Debug::Statics::cctor(Statics& statics)
{
    statics.s_Logger = New<ScriptLogger>(Ref<ILogMessageHandler>(New<DebugLogHandler>().Get()));
}

Ref<ScriptLogger> Debug::get_logger() { return StaticsOf<Debug>().s_Logger; }
void Debug::Log(Ref<System::Object> message) { get_logger()->Log(LogType::Log, message); }
void Debug::Log(Ref<System::Object> message, Ref<RederEngine::Object> context) { get_logger()->Log(LogType::Log, message, context); }
void Debug::LogFormat(Ref<System::String> format, Ref<System::Array<System::Object>> args) { get_logger()->LogFormat(LogType::Log, format, args); }
void Debug::LogError(Ref<System::Object> message) { get_logger()->Log(LogType::Error, message); }
void Debug::LogError(Ref<System::Object> message, Ref<RederEngine::Object> context) { get_logger()->Log(LogType::Error, message, context); }
void Debug::LogErrorFormat(Ref<System::String> format, Ref<System::Array<System::Object>> args) { get_logger()->LogFormat(LogType::Error, format, args); }
void Debug::LogErrorFormat(Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args)
{
    get_logger()->LogFormat(LogType::Error, context, format, args);
}
void Debug::LogWarning(Ref<System::Object> message) { get_logger()->Log(LogType::Warning, message); }
void Debug::LogWarning(Ref<System::Object> message, Ref<RederEngine::Object> context) { get_logger()->Log(LogType::Warning, message, context); }
void Debug::LogWarningFormat(Ref<System::String> format, Ref<System::Array<System::Object>> args)
{
    get_logger()->LogFormat(LogType::Warning, format, args);
}
void Debug::LogWarningFormat(Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args)
{
    get_logger()->LogFormat(LogType::Warning, context, format, args);
}
void Debug::LogAssertion(Ref<System::Object> message) { get_logger()->Log(LogType::Assert, message); }
void Debug::LogException(Ref<System::Exception> exception) { get_logger()->LogException(exception, nullptr); }
void Debug::LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context) { get_logger()->LogException(exception, context); }

void Debug::DrawLine(Vector3 start, Vector3 end)
{
    DrawLine(start, end, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, true);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    const auto from = std::bit_cast<icall::Vector3ABI>(start);
    const auto to = std::bit_cast<icall::Vector3ABI>(end);
    const auto colour = std::bit_cast<icall::ColorABI>(color);
    InternalCall<icall::Debug_DrawLine_Injected>()(&from, &to, &colour, duration, depthTest);
}

void Debug::Break() { InternalCall<icall::Debug_Break>()(); }

namespace Assertions
{
void AssertionException::ctor(Ref<System::String> message, Ref<System::String> userMessage)
{
    System::Exception::ctor(message);
    m_UserMessage = userMessage;
}

Ref<System::String> AssertionException::get_Message()
{
    Ref<System::String> message = System::Exception::get_Message();
    if (m_UserMessage.Get() != nullptr)
        message = System::String::Concat(message, Str("\n"), m_UserMessage);
    return message;
}

Ref<System::String> AssertionMessageUtil::GetMessage(Ref<System::String> failureMessage)
{
    return System::String::Format(Str("{0} {1}"), Str("Assertion failure."), failureMessage);
}

Ref<System::String> AssertionMessageUtil::GetMessage(Ref<System::String> failureMessage, Ref<System::String> expected)
{
    Ref<System::Array<System::Object>> args = System::Array<System::Object>::New(4);
    (*args)[0] = failureMessage;
    (*args)[1] = Str("\n");
    (*args)[2] = Str("Expected:");
    (*args)[3] = expected;
    return GetMessage(System::String::Format(Str("{0}{1}{2} {3}"), args));
}

Ref<System::String> AssertionMessageUtil::GetEqualityMessage(Ref<System::Object> actual, Ref<System::Object> expected, bool expectEqual)
{
    Ref<System::String> failure = System::String::Format(Str("Values are {0}equal."), Str(expectEqual ? "not " : ""));
    Ref<System::String> expectedText = System::String::Format(Str("{0} {2} {1}"), actual, expected, Str(expectEqual ? "==" : "!="));
    return GetMessage(failure, expectedText);
}

void Assert::Fail(Ref<System::String> message, Ref<System::String> userMessage)
{
    if (StaticsOf<Assert>().raiseExceptions)
        ThrowNew<AssertionException>(message, userMessage);
    if (message.Get() == nullptr)
        message = Str("Assertion has failed");
    if (userMessage.Get() != nullptr)
        message = System::String::Concat(userMessage, Str("\n"), message);
    Debug::LogAssertion(message);
}

void Assert::AreEqual(Ref<RederEngine::Object> expected, Ref<RederEngine::Object> actual, Ref<System::String> message)
{
    if (RederEngine::Object::OperatorNotEquals(actual, expected))
        Fail(AssertionMessageUtil::GetEqualityMessage(actual, expected, true), message);
}

void Assert::AreEqual(int32_t expected, int32_t actual)
{
    if (expected != actual)
        Fail(AssertionMessageUtil::GetEqualityMessage(Box(actual), Box(expected), true), nullptr);
}
} // namespace Assertions

REDER_CLASS_BEGIN(Debug, "RederEngine", "Debug")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Logger);
    REDER_METHOD(get_logger);
    REDER_STATIC_METHOD_SIGNATURE(Log, void(Ref<System::Object>));
    REDER_STATIC_METHOD_SIGNATURE(Log, void(Ref<System::Object>, Ref<RederEngine::Object>));
    REDER_METHOD(LogFormat);
    REDER_STATIC_METHOD_SIGNATURE(LogError, void(Ref<System::Object>));
    REDER_STATIC_METHOD_SIGNATURE(LogError, void(Ref<System::Object>, Ref<RederEngine::Object>));
    REDER_STATIC_METHOD_SIGNATURE(LogErrorFormat, void(Ref<System::String>, Ref<System::Array<System::Object>>));
    REDER_STATIC_METHOD_SIGNATURE(LogErrorFormat, void(Ref<RederEngine::Object>, Ref<System::String>, Ref<System::Array<System::Object>>));
    REDER_STATIC_METHOD_SIGNATURE(LogWarning, void(Ref<System::Object>));
    REDER_STATIC_METHOD_SIGNATURE(LogWarning, void(Ref<System::Object>, Ref<RederEngine::Object>));
    REDER_STATIC_METHOD_SIGNATURE(LogWarningFormat, void(Ref<System::String>, Ref<System::Array<System::Object>>));
    REDER_STATIC_METHOD_SIGNATURE(LogWarningFormat, void(Ref<RederEngine::Object>, Ref<System::String>, Ref<System::Array<System::Object>>));
    REDER_METHOD(LogAssertion);
    REDER_STATIC_METHOD_SIGNATURE(LogException, void(Ref<System::Exception>));
    REDER_STATIC_METHOD_SIGNATURE(LogException, void(Ref<System::Exception>, Ref<RederEngine::Object>));
    REDER_STATIC_METHOD_SIGNATURE(DrawLine, void(Vector3, Vector3));
    REDER_STATIC_METHOD_SIGNATURE(DrawLine, void(Vector3, Vector3, Color, float, bool));
    REDER_METHOD(Break);
    REDER_INTERNAL_CALL_SITE(icall::Debug_DrawLine_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Debug_Break);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Assertions::AssertionException, "RederEngine.Assertions", "AssertionException")
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::String>));
    REDER_FIELD_ACCESS(m_UserMessage, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Assertions::AssertionMessageUtil, "RederEngine.Assertions", "AssertionMessageUtil")
    REDER_STATIC_METHOD_SIGNATURE(GetMessage, Ref<System::String>(Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(GetMessage, Ref<System::String>(Ref<System::String>, Ref<System::String>));
    REDER_METHOD(GetEqualityMessage);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Assertions::Assert, "RederEngine.Assertions", "Assert")
    REDER_STATICS();
    REDER_STATIC_FIELD(raiseExceptions);
    REDER_METHOD(Fail);
    REDER_STATIC_METHOD_SIGNATURE(AreEqual, void(Ref<RederEngine::Object>, Ref<RederEngine::Object>, Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(AreEqual, void(int32_t, int32_t));
REDER_CLASS_END()
} // namespace RederEngine
