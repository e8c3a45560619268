// RederEngine.StackTraceUtility: the text of managed stack traces for log messages and reported
// exceptions. The engine calls SetProjectFolder when its scripting manager starts,
// ExtractStackTrace for a log call's managed stack and ExtractStringFromExceptionInternal for an
// exception and its inner exceptions.
#pragma once
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
class StackTraceUtility : public System::Object
{
    REDER_CLASS(StackTraceUtility, System::Object);

    struct Statics
    {
        Ref<System::String> projectFolder;
        static void cctor(Statics& statics);
    };

    // Stored with "\" turned into "/" when neither null nor empty.
    static void SetProjectFolder(Ref<System::String> folder);
    // The caller's managed frames (this method's own frame skipped), formatted.
    static Ref<System::String> ExtractStackTrace();
    // message: the innermost exception's "Class: message" (just "Class" for an empty message);
    // stackTrace: its stack, then each outer level after a "Rethrow as" line, then the current
    // managed stack. ArgumentException for null or for an object that is no exception.
    static void ExtractStringFromExceptionInternal(Ref<System::Object> exception, Ref<System::String>& message, Ref<System::String>& stackTrace);
    // One line per frame from the given one outwards: "Namespace.Class:Method(Type, Type)".
    // The runtime keeps no source positions, so no line carries one.
    static Ref<System::String> ExtractFormattedStackTrace(const ManagedCallFrame* frame);
};
} // namespace RederEngine
