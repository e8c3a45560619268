#include "game/framework/utils/UtilClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/CollectionUtil.h"
#include "game/framework/utils/ComponentEventRelay.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/utils/GenericHelpers.h"
#include "game/framework/utils/PersistentSpawner.h"
#include "game/framework/utils/PolygonTriangulator.h"
#include "game/framework/utils/SceneLoader.h"
#include "game/framework/utils/ScreenFiles.h"
#include "game/framework/utils/SpriteNameRecorder.h"
#include "game/framework/utils/VectorListUtils.h"

void RegisterUtilClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(TransformTreeEnumerator);
    REDER_ASSEMBLY_CLASS(TransformTree);
    REDER_ASSEMBLY_CLASS(GameUtils);
    REDER_ASSEMBLY_CLASS(CollectionUtil);
    REDER_ASSEMBLY_CLASS(GenericHelpers);
    REDER_ASSEMBLY_CLASS(ComponentRelayHandler);
    REDER_ASSEMBLY_CLASS(ComponentEventRelay);
    REDER_ASSEMBLY_CLASS(SpriteNameRecorder);
    REDER_ASSEMBLY_CLASS(PersistentPrefab);
    REDER_ASSEMBLY_CLASS(PersistentSpawner);
    REDER_ASSEMBLY_CLASS(VectorListUtils);
    REDER_ASSEMBLY_CLASS(PolygonTriangulator);
    REDER_ASSEMBLY_CLASS(SceneLoader);
    REDER_ASSEMBLY_CLASS(FrameRateSetter);
    REDER_ASSEMBLY_CLASS(ScreenFiles);
}
