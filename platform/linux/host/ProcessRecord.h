// The kernel's record of a process, looked up by process id, in place of the platform's process
// information query. Only the flags word is filled, with the platform's bit for a traced process.
#pragma once
#include <cstdint>
#include <string_view>

// Set while a tracer (a debugger) is attached.
constexpr int32_t P_TRACED = 0x800;

struct ProcessRecord
{
    int32_t p_flag = 0;
};

// False when no process has that id (or its record cannot be read).
bool ReadProcessRecord(int32_t pid, ProcessRecord& record);
// The flags of a Linux process status text: P_TRACED when its "TracerPid:" line names a
// nonzero process; a text without the line has none.
int32_t ProcessFlagsOfStatus(std::string_view status);
