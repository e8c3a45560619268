#include "game/session/interfaces/InterfaceClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/interfaces/FloatingTextService.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/interfaces/MapSession.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/session/interfaces/SocialService.h"

void RegisterInterfaceClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(SocialService);
    REDER_ASSEMBLY_CLASS(GateCheck);
    REDER_ASSEMBLY_CLASS(OperationGate);
    REDER_ASSEMBLY_CLASS(SignInAttempt);
    REDER_ASSEMBLY_CLASS(TransitionRequest);
    REDER_ASSEMBLY_CLASS(DirectorRequest);
    REDER_ASSEMBLY_CLASS(GameDirector);
    REDER_ASSEMBLY_CLASS(MessageDialogRequest);
    REDER_ASSEMBLY_CLASS(MessageDialog);
    REDER_ASSEMBLY_CLASS(MapHandle);
    REDER_ASSEMBLY_CLASS(MapSession);
    REDER_ASSEMBLY_CLASS(FloatingTextService);
    REDER_ASSEMBLY_CLASS(GameInput);
    REDER_ASSEMBLY_CLASS(GameInputUpdater);
}
