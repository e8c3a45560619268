// RederEngine.iOS.LocalNotification and RemoteNotification: a script's handles of the host's
// notification objects. The host delivers no notifications yet, so nothing makes one.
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

    void* nativeNotification;
};

class RemoteNotification : public System::Object
{
    REDER_CLASS(RemoteNotification, System::Object);

    void* nativeNotification;
};
} // namespace RederEngine::iOS
