// The host's notification centre, in place of the platform's default one: plug-ins and the host
// observe notifications by name ("kRederViewDidAppear" ...) and the host posts them on the main
// thread, each observer called in the order it was added.
#pragma once
#include <cstdarg>
#include <string>
#include <vector>

struct Notification
{
    const char* name;
    const void* object;
    // The notification's own record (the header that names the notification says which); null
    // when it carries none.
    const void* userInfo;
};

using NotificationObserver = void (*)(void* user, const Notification& notification);

class NotificationCenter
{
public:
    void AddObserver(const char* name, NotificationObserver observer, void* user);
    // Every registration of that observer and user.
    void RemoveObserver(NotificationObserver observer, void* user);
    void Post(const char* name, const void* object, const void* userInfo = nullptr) const;

private:
    struct Entry
    {
        std::string name;
        NotificationObserver observer;
        void* user;
    };
    std::vector<Entry> m_Entries;
};

NotificationCenter& GetDefaultNotificationCenter();

// The platform log: the host's own lines go on standard error, one a call, a newline added when the
// text has none.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The platform log's form for the engine's console lines (the host's log handler): they print on
// standard output, where the engine's own console prints them, exactly as given, because some
// come in pieces (a line written in parts) and readers of the player's output expect them there.
void PlatformLogv(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
