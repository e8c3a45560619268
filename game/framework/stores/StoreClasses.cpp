#include "game/framework/stores/StoreClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/framework/stores/DataStoreBase.h"
#include "game/framework/stores/OptionRecord.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/framework/stores/PrefsStore.h"
#include "game/framework/stores/ReadinessGate.h"
#include "game/framework/stores/SharedOptions.h"

void RegisterStoreClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(PrefsStore);
    REDER_ASSEMBLY_CLASS(BackgroundWorker);
    REDER_ASSEMBLY_CLASS(ReadinessParticipant);
    REDER_ASSEMBLY_CLASS(ReadinessHoldToken);
    REDER_ASSEMBLY_CLASS(ReadinessRequestHandler);
    REDER_ASSEMBLY_CLASS(ReadinessGate);
    REDER_ASSEMBLY_VALUE_TYPE(DataStoreStatus);
    REDER_ASSEMBLY_CLASS(DataStoreBase);
    REDER_ASSEMBLY_CLASS(OptionRecord);
    REDER_ASSEMBLY_CLASS(PlatformOptions);
    REDER_ASSEMBLY_CLASS(SharedOptions);
    REDER_ASSEMBLY_CLASS(OptionStore);
    assembly.GenericDefinition<DataStoreBase>("", "DataStore`1", kTypeAttributePublic | kTypeAttributeAbstract);
}
