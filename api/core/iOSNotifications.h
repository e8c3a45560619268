// RederEngine.iOS.LocalNotification and RemoteNotification: a script's handles of the host's
// notification objects, released only when collected (NotificationHelper holds the two release
// calls). The host delivers no notifications yet, so nothing makes one.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine::iOS
{
class LocalNotification : public System::Object
{
    REDER_CLASS(LocalNotification, System::Object);

    struct Statics
    {
        // Ticks (100 ns since 0001-01-01) of 2001-01-01 00:00:00 UTC, the host's reference date.
        int64_t referenceDateTicks;
        static void cctor(Statics& statics) { statics.referenceDateTicks = 631139040000000000; }
    };

    void Finalize() override;

    void* nativeNotification;
};

class RemoteNotification : public System::Object
{
    REDER_CLASS(RemoteNotification, System::Object);

    void Finalize() override;

    void* nativeNotification;
};

class NotificationHelper final : public System::Object
{
    REDER_CLASS(NotificationHelper, System::Object);

public:
    // A null handle releases nothing.
    static void DestroyLocal(void* notification);
    static void DestroyRemote(void* notification);
};
} // namespace RederEngine::iOS
