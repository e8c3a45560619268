#include "platform/linux/host/ProcessRecord.h"
#include <fstream>
#include <sstream>
#include <string>

bool ReadProcessRecord(int32_t pid, ProcessRecord& record)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    if (!file.is_open())
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    record.p_flag = ProcessFlagsOfStatus(text.str());
    return true;
}

int32_t ProcessFlagsOfStatus(std::string_view status)
{
    constexpr std::string_view kKey = "TracerPid:";
    size_t at = status.find(kKey);
    // The key starts a line.
    while (at != std::string_view::npos && at != 0 && status[at - 1] != '\n')
        at = status.find(kKey, at + 1);
    if (at == std::string_view::npos)
        return 0;
    size_t i = at + kKey.size();
    while (i < status.size() && (status[i] == ' ' || status[i] == '\t'))
        ++i;
    bool traced = false;
    for (; i < status.size() && status[i] >= '0' && status[i] <= '9'; ++i)
        traced = traced || status[i] != '0';
    return traced ? P_TRACED : 0;
}
