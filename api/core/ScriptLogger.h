// RederEngine.ScriptLogger: the logger behind Debug. It keeps a handler, an on/off switch and a
// log-type filter, turns message objects into text and hands accepted entries to the handler;
// filtered-out entries cost one test and allocate nothing.
#pragma once
#include "api/core/Application.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
class Object;

// What a logger hands its entries to; the formatting happens here.
class ILogMessageHandler
{
    REDER_INTERFACE(ILogMessageHandler);
    virtual void LogFormat(LogType logType, Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args) = 0;
    virtual void LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context) = 0;
};

class ScriptLogger final : public System::Object
{
    REDER_CLASS(ScriptLogger, System::Object);

    // Enabled, filter 3 (every type passes).
    void ctor(Ref<ILogMessageHandler> logHandler);

    Ref<ILogMessageHandler> get_handler() { return handler; }
    void set_handler(Ref<ILogMessageHandler> value) { handler = value; }
    bool get_enabled() { return enabled; }
    void set_enabled(bool value) { enabled = value; }
    LogType get_filter() { return filter; }
    void set_filter(LogType value) { filter = value; }
    // Exceptions always pass an enabled logger; other types when the filter is at least as
    // verbose and is not 4 (exceptions only).
    bool IsTypeAllowed(LogType logType);

    void Log(LogType logType, Ref<System::Object> message);
    void Log(LogType logType, Ref<System::Object> message, Ref<RederEngine::Object> context);
    void Log(Ref<System::Object> message);
    void Log(Ref<System::String> tag, Ref<System::Object> message);
    void LogWarning(Ref<System::String> tag, Ref<System::Object> message);
    void LogError(Ref<System::String> tag, Ref<System::Object> message);
    void LogFormat(LogType logType, Ref<System::String> format, Ref<System::Array<System::Object>> args);
    void LogFormat(LogType logType, Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args);
    // The filter is not consulted.
    void LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context);
    // "Null" for null; otherwise the object's text (numbers in the invariant culture).
    static Ref<System::String> MessageText(Ref<System::Object> message);

    Ref<ILogMessageHandler> handler;
    bool enabled;
    LogType filter;

private:
    void LogTagged(LogType logType, Ref<System::String> tag, Ref<System::Object> message);
};
} // namespace RederEngine
