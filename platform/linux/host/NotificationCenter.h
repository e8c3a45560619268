// The host's notification centre, in place of the platform's default one: plug-ins and the host
// observe notifications by name ("kRederViewDidAppear" ...) and the host posts them on the main
// thread, each observer called in the order it was added.
#pragma once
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

// The platform log: one line on standard error, a newline added when the text has none.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
