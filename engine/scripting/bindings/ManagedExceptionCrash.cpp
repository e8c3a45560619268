#include "engine/scripting/bindings/ManagedExceptionCrash.h"

#include <csignal>
#include <cstring>
#include "engine/core/memory/Memory.h"

namespace
{
ManagedExceptionCrashRecord s_ManagedExceptionCrashRecord{};

const char* CopyCrashText(const core::string& text)
{
    char* copy = static_cast<char*>(REDER_MALLOC(kMemDefault, text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void FreeCrashText(const char* text)
{
    if (text != nullptr)
        FreeWithLabel(const_cast<char*>(text), kMemDefault);
}
} // namespace

void RecordManagedExceptionForCrash(const core::string& type, const core::string& message, const core::string& stackTrace)
{
    ClearManagedExceptionCrashRecord();
    s_ManagedExceptionCrashRecord = {true, CopyCrashText(type), CopyCrashText(message), CopyCrashText(stackTrace)};
}

const ManagedExceptionCrashRecord& GetManagedExceptionCrashRecord()
{
    return s_ManagedExceptionCrashRecord;
}

void ClearManagedExceptionCrashRecord()
{
    FreeCrashText(s_ManagedExceptionCrashRecord.type);
    FreeCrashText(s_ManagedExceptionCrashRecord.message);
    FreeCrashText(s_ManagedExceptionCrashRecord.stackTrace);
    s_ManagedExceptionCrashRecord = {};
}

void HostTrap()
{
    std::raise(SIGTRAP);
}
