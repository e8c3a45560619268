// A recording answer channel for the plug-in tests.
#pragma once
#include <mutex>
#include <string>
#include <vector>
#include "plugins/native/PluginAnswers.h"

struct RecordedAnswer
{
    std::string object;
    std::string method;
    std::string argument;
};

inline std::mutex& RecordedAnswersLock()
{
    static std::mutex lock;
    return lock;
}

inline std::vector<RecordedAnswer>& RecordedAnswers()
{
    static std::vector<RecordedAnswer> answers;
    return answers;
}

inline void RecordAnswer(const char* object, const char* method, const char* argument)
{
    std::lock_guard<std::mutex> guard(RecordedAnswersLock());
    RecordedAnswers().push_back({object, method, argument});
}

// The callback names answered to "zintarIC_cbr" so far, then forgets them.
inline std::vector<std::string> TakeCallbackAnswers()
{
    std::lock_guard<std::mutex> guard(RecordedAnswersLock());
    std::vector<std::string> names;
    for (const RecordedAnswer& answer : RecordedAnswers())
        if (answer.object == kPluginCallbackReceiver && answer.method == "iosCallback")
            names.push_back(answer.argument);
    RecordedAnswers().clear();
    return names;
}

inline void InstallRecordingAnswerSink()
{
    TakeCallbackAnswers();
    SetPluginAnswerSink(&RecordAnswer);
}
