#include "game/framework/kinds/KindClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/kinds/HitInfo.h"
#include "game/framework/kinds/IdleSceneMarker.h"
#include "game/framework/kinds/KindContactRelay.h"
#include "game/framework/kinds/KindTag.h"
#include "game/framework/kinds/ObjectKindTable.h"

void RegisterKindClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(KindMessage);
    REDER_ASSEMBLY_CLASS(KindTag);
    REDER_ASSEMBLY_CLASS(KindMessageHandler);
    REDER_ASSEMBLY_CLASS(KindReceiver);
    REDER_ASSEMBLY_CLASS(KindListReceiver);
    REDER_ASSEMBLY_CLASS(KindContactRelay::ContactEvent);
    REDER_ASSEMBLY_CLASS(KindContactRelay);
    REDER_ASSEMBLY_CLASS(ObjectKindAttribute);
    REDER_ASSEMBLY_CLASS(KindEntry);
    REDER_ASSEMBLY_CLASS(ObjectKindTable);
    REDER_ASSEMBLY_CLASS(KindRoot);
    REDER_ASSEMBLY_CLASS(RootKindSequence);
    REDER_ASSEMBLY_CLASS(HitInfo);
    REDER_ASSEMBLY_CLASS(IdleSceneMarker);
    REDER_ASSEMBLY_CLASS(PlainSceneMarker);
    REDER_ASSEMBLY_CLASS(SceneClassTag);
    REDER_ASSEMBLY_CLASS(SceneClassNumber);
}
