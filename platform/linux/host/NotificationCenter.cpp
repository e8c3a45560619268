#include "platform/linux/host/NotificationCenter.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void NotificationCenter::AddObserver(const char* name, NotificationObserver observer, void* user)
{
    m_Entries.push_back({name, observer, user});
}

void NotificationCenter::RemoveObserver(NotificationObserver observer, void* user)
{
    std::erase_if(m_Entries, [&](const Entry& entry) { return entry.observer == observer && entry.user == user; });
}

void NotificationCenter::Post(const char* name, const void* object, const void* userInfo) const
{
    const Notification notification{name, object, userInfo};
    // An observer may add or remove observers: post to the ones registered now.
    const std::vector<Entry> entries = m_Entries;
    for (const Entry& entry : entries)
        if (entry.name == name)
            entry.observer(entry.user, notification);
}

NotificationCenter& GetDefaultNotificationCenter()
{
    static NotificationCenter s_Center;
    return s_Center;
}

void PlatformLog(const char* format, ...)
{
    char line[4096];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    const size_t length = std::strlen(line);
    std::fprintf(stderr, length > 0 && line[length - 1] == '\n' ? "%s" : "%s\n", line);
}

void PlatformLogv(const char* format, va_list arguments)
{
    std::vfprintf(stdout, format, arguments);
    std::fflush(stdout);
}
