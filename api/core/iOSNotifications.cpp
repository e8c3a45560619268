#include "api/core/iOSNotifications.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::iOS
{
REDER_CLASS_BEGIN(LocalNotification, "RederEngine.iOS", "LocalNotification")
    REDER_STATICS();
    REDER_STATIC_FIELD(referenceDateTicks);
    REDER_FIELD_ACCESS(nativeNotification, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RemoteNotification, "RederEngine.iOS", "RemoteNotification")
    REDER_FIELD_ACCESS(nativeNotification, kFieldPrivate);
REDER_CLASS_END()
} // namespace RederEngine::iOS
