#include "engine/scripting/ManagedStackTrace.h"

#include <string>
#include <string_view>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileSystem.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view Trim(std::string_view text)
{
    const char* const kSpace = " \t\r";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

void EraseAll(std::string& text, std::string_view part)
{
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

void ReplaceBackslashes(std::string& text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The cleaned form of one kept line, or false when the line is dropped.
bool CleanLine(std::string& line, const std::string& directoryPrefix)
{
    for (const char* noise : {"(wrapper managed-to-native)", "(wrapper delegate-invoke)", "at <0x00000> <unknown method>"})
        if (line.find(noise) != std::string::npos)
            return false;
    if (StartsWith(line, "[") && EndsWith(line, "]"))
        return false;
    if (StartsWith(line, "at "))
        line.erase(0, 3);
    const size_t offset = line.find("[0x");
    if (offset != std::string::npos)
    {
        const size_t close = line.find(']', offset + 3);
        if (close != std::string::npos)
            line.erase(offset, close - offset + 1);
    }
    EraseAll(line, "  in <filename unknown>:0");
    ReplaceBackslashes(line);
    if (!directoryPrefix.empty())
        EraseAll(line, directoryPrefix);
    const size_t position = line.rfind("  in ");
    if (position != std::string::npos)
    {
        line.replace(position, 5, " (at ");
        line += ")";
    }
    return true;
}
} // namespace

bool IsEngineFrameLine(const char* line)
{
    for (const char* prefix : {"RederEditor.", "RederEngine.", "System.", "RederScript.Lang.", "Boo.Lang."})
        if (StartsWith(line, prefix))
            return true;
    return false;
}

void CleanManagedStackTrace(const char* rawText, core::string& output)
{
    if (rawText == nullptr)
        return;
    const core::string currentDirectory = FileSystem::GetCurrentDirectory();
    std::string directoryPrefix(currentDirectory.c_str(), currentDirectory.size());
    if (!directoryPrefix.empty())
    {
        directoryPrefix += "/";
        ReplaceBackslashes(directoryPrefix);
    }

    const std::vector<std::string_view> lines = SplitLines(rawText);
    std::string result;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line(Trim(lines[i]));
        if (line.empty() || StartsWith(line, "in (unmanaged)"))
            continue;
        if (StartsWith(line, "RederEditor.EditorGUIUtility:RenderGameViewCameras"))
            break;
        // Of a run of engine frames only the last, the one user code called, stays, without its
        // position.
        if (i + 1 < lines.size() && IsEngineFrameLine(line.c_str()))
        {
            if (IsEngineFrameLine(std::string(lines[i + 1]).c_str()))
                continue;
            const size_t at = line.find(" (at");
            if (at != std::string::npos)
                line.erase(at);
        }
        if (!CleanLine(line, directoryPrefix))
            continue;
        result += line;
        result += '\n';
    }
    output = std::string_view(result);
}

void ExtractScriptStackTrace(const core::string&, core::string& stackTrace, core::string& rawStackTrace, int32_t, core::string& file,
                             int32_t* line, int32_t mode, int32_t)
{
    if ((mode & kDontExtractStacktrace) != 0 || !IsCurrentThreadAttached())
        return;
    ManagedClass* klass = FindManagedClassByAssembly("RederEngine.dll", "RederEngine", "StackTraceUtility");
    ManagedMethod* method = klass ? FindManagedMethodInClass(klass, "ExtractStackTrace", 0, 0) : nullptr;
    if (method == nullptr)
        return;
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(method, nullptr, nullptr, 0, &exception, false);
    if (exception != nullptr)
    {
        PrintConsole("Couldn't extract the stack trace from the log message.\n");
        return;
    }
    core::string raw = ManagedStringToCoreString(reinterpret_cast<System::String*>(result));
    if (raw.empty())
        return;
    if ((mode & kMayIgnoreLineNumber) == 0)
        raw = FormatString("%s\n[%s line %d]", raw.c_str(), file.c_str(), line ? *line : 0);
    rawStackTrace = raw;
    CleanManagedStackTrace(raw.c_str(), stackTrace);
}

void GetManagedExceptionInfo(System::Object* exception, ManagedExceptionInfo& info)
{
    System::Object* message = nullptr;
    System::Object* trace = nullptr;
    const MonoManager* manager = FindMonoManager();
    ManagedMethod* extract = manager && !manager->IsShuttingDown() ? GetCoreModuleLookupTable()[kCore_StackTraceUtility_ExtractStringFromExceptionInternal].method : nullptr;
    if (extract != nullptr)
    {
        // Called directly rather than through ManagedMethodCall: a failure here is reported below
        // and must neither recurse into this logging nor abort before the first exception is logged.
        void* arguments[3] = {exception, &message, &trace};
        System::Object* thrown = nullptr;
        InvokeManagedMethod(extract, nullptr, arguments, 3, &thrown, false);
        if (thrown != nullptr)
        {
            const core::string error = FormatString(
                "Couldn't extract exception string from exception (another exception of class '%s' was thrown while processing the stack trace)",
                ManagedClassName(ManagedObjectClass(thrown)));
            DebugStringToFile(error.c_str(), "", 0, kError);
            message = nullptr;
            trace = nullptr;
        }
    }
    if (message != nullptr)
        info.message = ManagedStringToCoreString(reinterpret_cast<System::String*>(message));
    if (trace != nullptr)
        info.rawStackTrace = ManagedStringToCoreString(reinterpret_cast<System::String*>(trace));
    CleanManagedStackTrace(info.rawStackTrace.c_str(), info.stackTrace);
    info.errorNumber = 0;
    info.file = kManagedExceptionLocationUnavailable;
    info.line = -1;
}
