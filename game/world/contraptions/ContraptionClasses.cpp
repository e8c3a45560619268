#include "game/world/contraptions/ContraptionClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/contraptions/AnimationStepPlayer.h"
#include "game/world/contraptions/CameraHoldPart.h"
#include "game/world/contraptions/ConveyorRope.h"
#include "game/world/contraptions/ExplodingProjectile.h"
#include "game/world/contraptions/HangingPieces.h"
#include "game/world/contraptions/IntValueBase.h"
#include "game/world/contraptions/LiquidBody.h"
#include "game/world/contraptions/LiquidFloaterSpawner.h"
#include "game/world/contraptions/LiquidKind.h"
#include "game/world/contraptions/MaterialTextureFinder.h"
#include "game/world/contraptions/PendingChoice.h"
#include "game/world/contraptions/RopeAttachmentElement.h"
#include "game/world/contraptions/RopeCurveShaper.h"
#include "game/world/contraptions/RopeEffectElement.h"
#include "game/world/contraptions/RopeWinch.h"
#include "game/world/contraptions/ShockwaveArea.h"
#include "game/world/contraptions/ShrinkAwayPart.h"
#include "game/world/contraptions/TwoSidedPair.h"
#include "game/world/contraptions/WobblePolygon.h"

void RegisterContraptionClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(TargetReference);
    REDER_ASSEMBLY_CLASS(RopeHangAnchor);
    REDER_ASSEMBLY_CLASS(RopeHangerElement);
    REDER_ASSEMBLY_CLASS(SnapTrap);
    REDER_ASSEMBLY_CLASS(RopeWinch);
    REDER_ASSEMBLY_CLASS(RopeAnchor);
    REDER_ASSEMBLY_CLASS(RopeBodyHolder);
    REDER_ASSEMBLY_CLASS(RopeAttachmentElement);
    REDER_ASSEMBLY_CLASS(SwitchableRopeElement);
    REDER_ASSEMBLY_CLASS(RopeEffects);
    REDER_ASSEMBLY_CLASS(RopeEffectTiming);
    REDER_ASSEMBLY_CLASS(RunningRopeEffect);
    REDER_ASSEMBLY_CLASS(RopeEffectElement);
    REDER_ASSEMBLY_CLASS(ConveyorContact);
    REDER_ASSEMBLY_CLASS(LinkTriggerRelay);
    REDER_ASSEMBLY_CLASS(LinkCollisionRelay);
    REDER_ASSEMBLY_CLASS(ConveyorRope);
    REDER_ASSEMBLY_VALUE_TYPE(CurveEnd);
    REDER_ASSEMBLY_CLASS(RopeCurveShaper);
    REDER_ASSEMBLY_CLASS(RopeShaperRegistry);
    REDER_ASSEMBLY_CLASS(ShockwaveStage);
    REDER_ASSEMBLY_CLASS(PushRecord);
    REDER_ASSEMBLY_CLASS(ShockwaveArea);
    REDER_ASSEMBLY_CLASS(WindArea);
    REDER_ASSEMBLY_CLASS(ExplodingProjectile);
    REDER_ASSEMBLY_CLASS(SurfacePoint);
    REDER_ASSEMBLY_CLASS(LiquidKind);
    REDER_ASSEMBLY_CLASS(LiquidKindList);
    REDER_ASSEMBLY_CLASS(LiquidKindTable);
    REDER_ASSEMBLY_CLASS(LiquidSplash);
    REDER_ASSEMBLY_CLASS(LiquidBody);
    REDER_ASSEMBLY_CLASS(WobbleSettings);
    REDER_ASSEMBLY_CLASS(WobblePolygon);
    REDER_ASSEMBLY_CLASS(FloaterGroup);
    REDER_ASSEMBLY_CLASS(LiquidFloaterSpawner);
    REDER_ASSEMBLY_CLASS(MaterialHolder);
    REDER_ASSEMBLY_CLASS(TextureRequest);
    REDER_ASSEMBLY_CLASS(MaterialTextureFinder);
    REDER_ASSEMBLY_CLASS(IntValueBase);
    REDER_ASSEMBLY_CLASS(ReferenceLabel);
    REDER_ASSEMBLY_CLASS(FloatValueComponent);
    REDER_ASSEMBLY_CLASS(PairQuery);
    REDER_ASSEMBLY_CLASS(TwoSidedPair);
    REDER_ASSEMBLY_CLASS(EntryPair);
    REDER_ASSEMBLY_CLASS(IndexedEntryReader);
    REDER_ASSEMBLY_CLASS(PendingChoice);
    REDER_ASSEMBLY_CLASS(UnsetPoint);
    REDER_ASSEMBLY_CLASS(PoolRelease);
    REDER_ASSEMBLY_CLASS(TextFormats);
    REDER_ASSEMBLY_CLASS(CameraHoldPart);
    REDER_ASSEMBLY_CLASS(ShrinkAwayPart);
    REDER_ASSEMBLY_CLASS(AnimationStep);
    REDER_ASSEMBLY_CLASS(AnimationStepPlayer);
}
