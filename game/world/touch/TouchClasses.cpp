#include "game/world/touch/TouchClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/touch/CommandIndicator.h"
#include "game/world/touch/GestureListener.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/world/touch/IStalkOwner.h"
#include "game/world/touch/MushroomGrowTarget.h"
#include "game/world/touch/SpringStalk.h"
#include "game/world/touch/StepSequencer.h"

void RegisterTouchClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CommandIndicator);
    REDER_ASSEMBLY_CLASS(GestureListener);
    REDER_ASSEMBLY_CLASS(WalkRequestHandler);
    REDER_ASSEMBLY_VALUE_TYPE(hitInfo);
    REDER_ASSEMBLY_VALUE_TYPE(growMushrommParams);
    REDER_ASSEMBLY_CLASS(MushroomGrowTarget);
    REDER_ASSEMBLY_CLASS(FingerState);
    REDER_ASSEMBLY_CLASS(HeroTouchControl);
    REDER_ASSEMBLY_CLASS(StepSequencer);
    REDER_ASSEMBLY_CLASS(IStalkOwner);
    REDER_ASSEMBLY_CLASS(StalkHandle);
    REDER_ASSEMBLY_CLASS(SpringStalkPart);
    REDER_ASSEMBLY_CLASS(SpringStalkHead);
    REDER_ASSEMBLY_CLASS(StalkTween);
    REDER_ASSEMBLY_CLASS(SpringStalk);
}
