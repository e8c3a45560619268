#include "engine/core/commandline/CommandLine.h"
#include <cstring>
#include <string_view>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/text/StringCompare.h"

namespace
{
    int32_t s_ArgumentCount = 0;
    char** s_Arguments = nullptr;

    bool s_BatchMode = false;
    bool s_Headless = false;
    bool s_NoGraphics = false;
    bool s_RunningTests = false;
    bool s_Automated = false;

    const char* const kStackTraceLogTypeNames[] = {"None", "ScriptOnly", "Full"};

    bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool IsValue(const char* argument)
    {
        if (argument[0] == '\0')
            return false;
        return argument[0] != '-' || argument[1] == '\0' || IsDigit(argument[1]);
    }

    // name is a view: a core string that refers to someone else's characters has no terminator.
    bool IsSwitch(const char* argument, std::string_view name)
    {
        return argument[0] == '-' && CompareCaseInsensitiveN(argument + 1, name.data(), name.size()) == 0
            && argument[1 + name.size()] == '\0';
    }

    bool HasSwitch(std::string_view name)
    {
        for (int32_t i = 0; i < s_ArgumentCount; ++i)
        {
            if (IsSwitch(s_Arguments[i], name))
                return true;
        }
        return false;
    }

    // The values after the first occurrence of the switch: [first, end).
    void FindValues(std::string_view name, int32_t& first, int32_t& end)
    {
        first = end = s_ArgumentCount;
        for (int32_t i = 0; i < s_ArgumentCount; ++i)
        {
            if (IsSwitch(s_Arguments[i], name))
            {
                first = end = i + 1;
                break;
            }
        }
        while (end < s_ArgumentCount && IsValue(s_Arguments[end]))
            ++end;
    }

    void ApplyStackTraceSwitches()
    {
        int32_t first, end;
        FindValues("stackTraceLogType", first, end);
        if (first != end)
        {
            for (int32_t kind = 0; kind < 3; ++kind)
            {
                if (std::strcmp(s_Arguments[first], kStackTraceLogTypeNames[kind]) == 0)
                    OverrideAllStackTraceLogTypes(kind);
            }
        }

        FindValues("forceFullStacktrace", first, end);
        for (int32_t i = first; i < end; ++i)
        {
            for (int32_t logType = 0; logType < kLogTypeCount; ++logType)
            {
                if (std::strcmp(s_Arguments[i], GetLogTypeName(LogType(logType))) == 0)
                    OverrideStackTraceLogType(logType, kStackTraceLogFull);
            }
        }
    }
}

void StoreCommandLine(int32_t count, char** arguments)
{
    s_ArgumentCount = arguments ? count : 0;
    s_Arguments = arguments;

    s_BatchMode = HasSwitch("batchmode");
    s_Headless = HasSwitch("headless");
    s_NoGraphics = HasSwitch("nographics");
    s_RunningTests = HasSwitch("runTests") || HasSwitch("runEditorTests");
    s_Automated = HasSwitch("automated");
    ApplyStackTraceSwitches();
}

bool HasCommandLineSwitch(const core::string& name)
{
    return HasSwitch(name);
}

std::vector<core::string> GetCommandLineValues(const core::string& name)
{
    int32_t first, end;
    FindValues(name, first, end);
    std::vector<core::string> values;
    for (int32_t i = first; i < end; ++i)
        values.emplace_back(s_Arguments[i]);
    return values;
}

core::string GetFirstCommandLineValue(const core::string& name)
{
    int32_t first, end;
    FindValues(name, first, end);
    return first != end ? core::string(s_Arguments[first]) : core::string();
}

bool InBatchMode() { return s_BatchMode; }
void SetBatchModeFlag(bool batchMode) { s_BatchMode = batchMode; }

bool InHeadlessMode()
{
    return s_Headless || (s_BatchMode && s_NoGraphics) || GetBootConfigData().Contains("headless");
}

bool InInteractiveMode()
{
    return !s_BatchMode && !s_Automated && !s_RunningTests;
}
