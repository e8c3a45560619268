#include "game/session/levels/LevelRecordClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/levels/IWorldContent.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/levels/LevelFlow.h"
#include "game/session/levels/LevelRunState.h"
#include "game/session/levels/MapFrame.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/RunSnapshot.h"

void RegisterLevelRecordClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(LevelAddress);
    REDER_ASSEMBLY_CLASS(RunSnapshot);
    REDER_ASSEMBLY_CLASS(LevelResult);
    REDER_ASSEMBLY_CLASS(MapRecord);
    REDER_ASSEMBLY_CLASS(LevelEntry);
    REDER_ASSEMBLY_CLASS(World);
    REDER_ASSEMBLY_CLASS(IWorldListener);
    REDER_ASSEMBLY_CLASS(IWorldContent);
    REDER_ASSEMBLY_CLASS(LevelOpening);
    REDER_ASSEMBLY_CLASS(LevelDatabase);
    REDER_ASSEMBLY_CLASS(LevelRunState);
    REDER_ASSEMBLY_CLASS(MapFrame);
    REDER_ASSEMBLY_CLASS(ResumeEntry);
    REDER_ASSEMBLY_CLASS(SecretItem);
    REDER_ASSEMBLY_CLASS(GearOfferValidator);
    REDER_ASSEMBLY_CLASS(LevelFlow);
}
