// The native sides of the script's notification objects (RederEngine.iOS.LocalNotification and
// RemoteNotification), which the iOS layer makes from the platform's notifications. Platform
// objects are opaque handles that the host retains; a record owns one reference to each and its
// own copies of the texts. Linux has no platform notifications, so its host releases nothing.
#pragma once

struct LocalNotificationRecord
{
    void* notification;
};

struct RemoteNotificationRecord
{
    void* notification;
    void* userInfo;
    char* alertBody;
    char* soundName;
};

// The host's release of a platform object; null (the default) releases nothing.
using HostReleaseObjectFunction = void (*)(void* object);
void SetHostReleaseObjectFunction(HostReleaseObjectFunction function);

// Made with the engine's allocator; the objects must already be retained for the record, the
// texts (null allowed) are copied.
LocalNotificationRecord* NewLocalNotificationRecord(void* retainedNotification);
RemoteNotificationRecord* NewRemoteNotificationRecord(void* retainedNotification, void* retainedUserInfo, const char* alertBody, const char* soundName);

// Release the record's objects and texts, then free it. Null does nothing.
void DestroyLocalNotificationRecord(LocalNotificationRecord* record);
void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record);
