#include "plugins/native/PluginAnswers.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include "engine/core/logging/LogAssert.h"

namespace
{
std::atomic<PluginAnswerSink> s_Sink{nullptr};
}

void SetPluginAnswerSink(PluginAnswerSink sink)
{
    s_Sink.store(sink);
}

void PluginSendAnswer(const char* receiver, const std::string& argument)
{
    if (PluginAnswerSink sink = s_Sink.load())
        sink(receiver, "iosCallback", argument.c_str());
    else
        PluginLogError(std::string("plug-in answer dropped, no message channel: ") + receiver);
}

void PluginAnswerCallback(const std::string& callbackName)
{
    PluginSendAnswer(kPluginCallbackReceiver, callbackName);
}

char* PluginCopyString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

char* PluginCopyString(const std::string& text)
{
    return PluginCopyString(text.c_str());
}

void PluginLog(const std::string& line)
{
    LogString(line.c_str());
}

void PluginLogError(const std::string& line)
{
    ErrorString(line.c_str());
}

std::string PluginText(const char* text)
{
    return text ? std::string(text) : std::string();
}

bool PluginIsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
