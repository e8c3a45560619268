// What every plug-in shares: string copies, log lines and the answer channel. Answers go to the
// installed sink (the player installs the engine's script message queue, which any thread may use
// and the main thread drains once a frame); without a sink an answer is logged and dropped.
#pragma once
#include <string>

inline constexpr const char* kPluginCallbackReceiver = "zintarIC_cbr";
inline constexpr const char* kPluginSocialReceiver = "zintra_social";

using PluginAnswerSink = void (*)(const char* objectName, const char* methodName, const char* argument);
void SetPluginAnswerSink(PluginAnswerSink sink);
// Sends ("iosCallback", argument) to the receiver, from any thread.
void PluginSendAnswer(const char* receiver, const std::string& argument);
void PluginAnswerCallback(const std::string& callbackName);

// Null for null; else a malloc copy.
char* PluginCopyString(const char* text);
char* PluginCopyString(const std::string& text);
// One log line; the texts are arguments, never formats.
void PluginLog(const std::string& line);
void PluginLogError(const std::string& line);
// A text argument that may be null.
std::string PluginText(const char* text);
// One plain path component: not empty, no '/', '\\' or NUL, not "." or "..".
bool PluginIsPlainName(const std::string& name);
