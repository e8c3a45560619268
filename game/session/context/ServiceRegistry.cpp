#include "game/session/context/ServiceRegistry.h"

REDER_CLASS_BEGIN(ServiceRegistry, "", "ServiceRegistry")
    REDER_FIELD_ACCESS(services, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ComponentCache, "", "ComponentCache")
    REDER_FIELD_ACCESS(components, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(Payload, "", "Payload")
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void(Ref<System::Object>));
REDER_CLASS_END()
