#include "game/services/messaging/MessagingClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/messaging/MessageRelay.h"

void RegisterMessagingClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(RelayMessage);
    REDER_ASSEMBLY_CLASS(RelayHasMessage);
    REDER_ASSEMBLY_CLASS(RelayNextMessage);
    REDER_ASSEMBLY_CLASS(MessageRelay);
}
