#include "game/world/pieces/PieceClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/pieces/CollectibleLineElement.h"
#include "game/world/pieces/ColorRelay.h"
#include "game/world/pieces/CutsceneSequencer.h"
#include "game/world/pieces/CyclingValueElement.h"
#include "game/world/pieces/EffectAnimationParts.h"
#include "game/world/pieces/FreezeZone.h"
#include "game/world/pieces/LegacyAnimationPart.h"
#include "game/world/pieces/ParticleCloudPool.h"
#include "game/world/pieces/PooledPiece.h"
#include "game/world/pieces/RewardBurst.h"
#include "game/world/pieces/SpawnedPickup.h"
#include "game/world/pieces/SpecialPickup.h"
#include "game/world/pieces/ZoneWeightFader.h"

void RegisterPieceClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(FreezeZone);
    REDER_ASSEMBLY_CLASS(ParticleCloudPool::ParticleCloud);
    REDER_ASSEMBLY_CLASS(ParticleCloudPool::PendingRelease);
    REDER_ASSEMBLY_CLASS(ParticleCloudPool);
    REDER_ASSEMBLY_CLASS(LegacyAnimationPart);
    REDER_ASSEMBLY_CLASS(CutsceneStep);
    REDER_ASSEMBLY_CLASS(CutsceneStepTable);
    REDER_ASSEMBLY_CLASS(CutsceneActor);
    REDER_ASSEMBLY_CLASS(CutsceneSequencer);
    REDER_ASSEMBLY_CLASS(CyclingValueElement);
    REDER_ASSEMBLY_VALUE_TYPE(WeightFade);
    REDER_ASSEMBLY_CLASS(ZoneWeightFader);
    REDER_ASSEMBLY_CLASS(ColorRelay::ColorEvent);
    REDER_ASSEMBLY_CLASS(ColorRelay);
    REDER_ASSEMBLY_CLASS(PieceFollower);
    REDER_ASSEMBLY_CLASS(PooledPiece);
    REDER_ASSEMBLY_CLASS(PieceSupply);
    REDER_ASSEMBLY_CLASS(RewardBurstRecord);
    REDER_ASSEMBLY_CLASS(RewardBurstPool);
    REDER_ASSEMBLY_CLASS(RewardBurst);
    REDER_ASSEMBLY_CLASS(LineAnimation);
    REDER_ASSEMBLY_CLASS(CollectibleLineElement);
    REDER_ASSEMBLY_CLASS(AnimatorPart);
    REDER_ASSEMBLY_CLASS(SpecialPickup);
    REDER_ASSEMBLY_CLASS(PickupSpawnEntry);
    REDER_ASSEMBLY_CLASS(SpawnedPickup);
    REDER_ASSEMBLY_CLASS(PickupRewardRemover);
}
