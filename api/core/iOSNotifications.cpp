#include "api/core/iOSNotifications.h"

#include "api/core/math/BindingAttributes.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine::iOS
{
void LocalNotification::Finalize()
{
    NotificationHelper::DestroyLocal(nativeNotification);
}

void RemoteNotification::Finalize()
{
    NotificationHelper::DestroyRemote(nativeNotification);
}

void NotificationHelper::DestroyLocal(void* notification)
{
    InternalCall<icall::iOS_NotificationHelper_DestroyLocal>()(notification);
}

void NotificationHelper::DestroyRemote(void* notification)
{
    InternalCall<icall::iOS_NotificationHelper_DestroyRemote>()(notification);
}

REDER_CLASS_BEGIN(LocalNotification, "RederEngine.iOS", "LocalNotification")
    d.Attribute<Bindings::BindingConditionalAttribute>(Bindings::BindingText{"PLATFORM_IOS"});
    REDER_STATICS();
    REDER_STATIC_FIELD(referenceDateTicks);
    REDER_FIELD_ACCESS(nativeNotification, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RemoteNotification, "RederEngine.iOS", "RemoteNotification")
    REDER_FIELD_ACCESS(nativeNotification, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(NotificationHelper, "RederEngine.iOS", "NotificationHelper")
    REDER_METHOD(DestroyLocal);
    REDER_METHOD(DestroyRemote);
    REDER_INTERNAL_CALL_SITE(icall::iOS_NotificationHelper_DestroyLocal);
    REDER_INTERNAL_CALL_SITE(icall::iOS_NotificationHelper_DestroyRemote);
REDER_CLASS_END()
} // namespace RederEngine::iOS
