#include "engine/scripting/bindings/NotificationRecords.h"

#include <cstring>
#include "engine/core/memory/Memory.h"

namespace
{
HostReleaseObjectFunction s_HostReleaseObject = nullptr;

// Drops the record's reference and clears the field, so nothing can release it twice.
void ReleaseNotificationObject(void*& object)
{
    if (object != nullptr && s_HostReleaseObject != nullptr)
        s_HostReleaseObject(object);
    object = nullptr;
}

char* CopyNotificationText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(REDER_MALLOC(kMemDefault, size));
    std::memcpy(copy, text, size);
    return copy;
}

void FreeNotificationText(char*& text)
{
    if (text != nullptr)
        FreeWithLabel(text, kMemDefault);
    text = nullptr;
}
} // namespace

void SetHostReleaseObjectFunction(HostReleaseObjectFunction function)
{
    s_HostReleaseObject = function;
}

LocalNotificationRecord* NewLocalNotificationRecord(void* retainedNotification)
{
    auto* record = static_cast<LocalNotificationRecord*>(REDER_MALLOC(kMemDefault, sizeof(LocalNotificationRecord)));
    record->notification = retainedNotification;
    return record;
}

RemoteNotificationRecord* NewRemoteNotificationRecord(void* retainedNotification, void* retainedUserInfo, const char* alertBody, const char* soundName)
{
    auto* record = static_cast<RemoteNotificationRecord*>(REDER_MALLOC(kMemDefault, sizeof(RemoteNotificationRecord)));
    *record = {retainedNotification, retainedUserInfo, CopyNotificationText(alertBody), CopyNotificationText(soundName)};
    return record;
}

void DestroyLocalNotificationRecord(LocalNotificationRecord* record)
{
    if (record == nullptr)
        return;
    ReleaseNotificationObject(record->notification);
    FreeWithLabel(record, kMemDefault);
}

void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record)
{
    if (record == nullptr)
        return;
    ReleaseNotificationObject(record->notification);
    ReleaseNotificationObject(record->userInfo);
    FreeNotificationText(record->alertBody);
    FreeNotificationText(record->soundName);
    FreeWithLabel(record, kMemDefault);
}
