// The hand-off of a managed exception that nothing handled to the crash report: the three texts
// are kept for the report, then the host's trap ends the process so that its crash handler writes
// a report that carries them.
#pragma once
#include "engine/core/string/CoreString.h"

struct ManagedExceptionCrashRecord
{
    bool present;
    // Heap copies, kept for the life of the process.
    const char* type;
    const char* message;
    const char* stackTrace;
};

// Keeps copies of the texts (replacing an earlier record) and marks the record present.
void RecordManagedExceptionForCrash(const core::string& type, const core::string& message, const core::string& stackTrace);
const ManagedExceptionCrashRecord& GetManagedExceptionCrashRecord();
void ClearManagedExceptionCrashRecord();

// The host's trap: raises SIGTRAP, so the process crashes at once and the crash handler writes its
// report.
void HostTrap();
