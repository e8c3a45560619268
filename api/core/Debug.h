// RederEngine.Debug: the scripts' front to the engine log, through one default ScriptLogger
// around a DebugLogHandler. The assertion helpers of RederEngine.Assertions report a failed check
// as an assertion entry, or as an exception when asked to.
#pragma once
#include "api/core/DebugLogHandler.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class Debug final : public System::Object
{
    REDER_CLASS(Debug, System::Object);

    struct Statics
    {
        Ref<ScriptLogger> s_Logger;
        static void cctor(Statics& statics);
    };

    static Ref<ScriptLogger> get_logger();
    static void Log(Ref<System::Object> message);
    static void Log(Ref<System::Object> message, Ref<RederEngine::Object> context);
    static void LogFormat(Ref<System::String> format, Ref<System::Array<System::Object>> args);
    static void LogError(Ref<System::Object> message);
    static void LogError(Ref<System::Object> message, Ref<RederEngine::Object> context);
    static void LogErrorFormat(Ref<System::String> format, Ref<System::Array<System::Object>> args);
    static void LogErrorFormat(Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args);
    static void LogWarning(Ref<System::Object> message);
    static void LogWarning(Ref<System::Object> message, Ref<RederEngine::Object> context);
    static void LogWarningFormat(Ref<System::String> format, Ref<System::Array<System::Object>> args);
    static void LogWarningFormat(Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args);
    static void LogAssertion(Ref<System::Object> message);
    static void LogException(Ref<System::Exception> exception);
    static void LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context);
    // The engine draws nothing for these.
    static void DrawLine(Vector3 start, Vector3 end);
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    static void Break();
};

namespace Assertions
{
class AssertionException final : public System::Exception
{
    REDER_CLASS(AssertionException, System::Exception);
    void ctor(Ref<System::String> message, Ref<System::String> userMessage);
    // The base message, then a line feed and the user message when there is one.
    Ref<System::String> get_Message() override;

    Ref<System::String> m_UserMessage;
};

class AssertionMessageUtil final : public System::Object
{
    REDER_CLASS(AssertionMessageUtil, System::Object);
    static Ref<System::String> GetMessage(Ref<System::String> failureMessage);
    static Ref<System::String> GetMessage(Ref<System::String> failureMessage, Ref<System::String> expected);
    static Ref<System::String> GetEqualityMessage(Ref<System::Object> actual, Ref<System::Object> expected, bool expectEqual);
};

class Assert final : public System::Object
{
    REDER_CLASS(Assert, System::Object);

    struct Statics
    {
        bool raiseExceptions;
    };

    // Logs an assertion entry (user message, line feed, message), or raises AssertionException
    // when raiseExceptions is set.
    static void Fail(Ref<System::String> message, Ref<System::String> userMessage);
    // A destroyed object equals null here.
    static void AreEqual(Ref<RederEngine::Object> expected, Ref<RederEngine::Object> actual, Ref<System::String> message);
    static void AreEqual(int32_t expected, int32_t actual);
};
} // namespace Assertions
} // namespace RederEngine
