#include "game/levels/pieces/PieceClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/PrefabPool.h"
#include "game/levels/BackgroundSource.h"
#include "game/levels/HeroBrake.h"
#include "game/levels/LevelInterface.h"
#include "game/levels/LevelRuntime.h"
#include "game/levels/LevelStateRegistry.h"
#include "game/levels/TouchRelay.h"
#include "game/levels/pieces/CollectibleLineElement.h"
#include "game/levels/pieces/ColorRelay.h"
#include "game/levels/pieces/CutsceneSequencer.h"
#include "game/levels/pieces/EffectAnimationParts.h"
#include "game/levels/pieces/CyclingValueElement.h"
#include "game/levels/pieces/FreezeZone.h"
#include "game/levels/pieces/LegacyClipPlayer.h"
#include "game/levels/pieces/ParticleCloudPool.h"
#include "game/levels/pieces/PooledPiece.h"
#include "game/levels/pieces/RewardBurst.h"
#include "game/levels/pieces/ZoneWeightFader.h"

void RegisterPieceClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(EffectPart);
    REDER_ASSEMBLY_CLASS(EffectReleaseHandler);
    REDER_ASSEMBLY_CLASS(PooledEffect);
    REDER_ASSEMBLY_CLASS(PoolEntry);
    REDER_ASSEMBLY_CLASS(PoolEntryList);
    REDER_ASSEMBLY_CLASS(PoolSlot);
    REDER_ASSEMBLY_CLASS(FreezeZone);
    REDER_ASSEMBLY_CLASS(ScatterWait);
    REDER_ASSEMBLY_CLASS(ParticleCloudPool::Entry);
    REDER_ASSEMBLY_CLASS(ParticleCloudPool::PendingRelease);
    REDER_ASSEMBLY_CLASS(ParticleCloudPool);
    REDER_ASSEMBLY_CLASS(LegacyClipPlayer);
    REDER_ASSEMBLY_CLASS(LegacyAnimationPart);
    REDER_ASSEMBLY_CLASS(CutsceneStep);
    REDER_ASSEMBLY_CLASS(CutsceneStepTable);
    REDER_ASSEMBLY_CLASS(CutsceneActor);
    REDER_ASSEMBLY_CLASS(CutsceneSequencer);
    REDER_ASSEMBLY_CLASS(CyclingValueElement);
    REDER_ASSEMBLY_CLASS(VariantHandler);
    REDER_ASSEMBLY_CLASS(VariantSwitch);
    REDER_ASSEMBLY_CLASS(WeightedZone);
    REDER_ASSEMBLY_CLASS(WeightedZoneElement);
    REDER_ASSEMBLY_VALUE_TYPE(WeightFade);
    REDER_ASSEMBLY_CLASS(ZoneWeightFader);
    REDER_ASSEMBLY_CLASS(ColorRelay::ColorEvent);
    REDER_ASSEMBLY_CLASS(ColorRelay);
    REDER_ASSEMBLY_CLASS(IStatefulObject);
    REDER_ASSEMBLY_CLASS(ICollectibleSet);
    REDER_ASSEMBLY_CLASS(LevelStateRegistry);
    REDER_ASSEMBLY_CLASS(HeroBrake);
    REDER_ASSEMBLY_CLASS(LevelInterface);
    REDER_ASSEMBLY_CLASS(SecretItem);
    REDER_ASSEMBLY_CLASS(GearOfferValidator);
    REDER_ASSEMBLY_CLASS(PieceFollower);
    REDER_ASSEMBLY_CLASS(TouchRelay);
    REDER_ASSEMBLY_CLASS(PooledPiece);
    REDER_ASSEMBLY_CLASS(PieceSupply);
    REDER_ASSEMBLY_CLASS(RewardBurstRecord);
    REDER_ASSEMBLY_CLASS(RewardBurstPool);
    REDER_ASSEMBLY_CLASS(PieceEffectSettings);
    REDER_ASSEMBLY_CLASS(RewardBurst);
    REDER_ASSEMBLY_CLASS(LineAnimation);
    REDER_ASSEMBLY_CLASS(CollectibleLineElement);
    REDER_ASSEMBLY_CLASS(AnimatorPart);
    REDER_ASSEMBLY_CLASS(BackgroundLimits);
    REDER_ASSEMBLY_CLASS(BackgroundSource);
}
