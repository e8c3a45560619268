#include "game/characters/rig/RigClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/rig/AnimatedPartBase.h"
#include "game/characters/rig/DelayedMoveStart.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/characters/rig/FrameRect.h"
#include "game/characters/rig/LocalAxisMoveAction.h"
#include "game/characters/rig/MatrixListImporter.h"
#include "game/characters/rig/MeshSlotAsset.h"
#include "game/characters/rig/PlacedPoseNodes.h"
#include "game/characters/rig/PoseNode.h"
#include "game/characters/rig/PosePart.h"
#include "game/characters/rig/PoseRig.h"
#include "game/characters/rig/SheetSprite.h"
#include "game/characters/rig/SlotAttachmentCheck.h"
#include "game/characters/rig/SpritePoseNode.h"
#include "game/characters/rig/SpritePosePlayer.h"

void RegisterRigClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(AtlasFrame);
    REDER_ASSEMBLY_CLASS(FrameAtlas);
    REDER_ASSEMBLY_VALUE_TYPE(SheetHit);
    REDER_ASSEMBLY_CLASS(SheetSpriteBase);
    REDER_ASSEMBLY_CLASS(SheetSprite);
    REDER_ASSEMBLY_CLASS(SheetBatchSprite);
    REDER_ASSEMBLY_CLASS(PoseNode);
    REDER_ASSEMBLY_CLASS(PoseGroupNode);
    REDER_ASSEMBLY_CLASS(PosePart);
    REDER_ASSEMBLY_CLASS(PoseRig);
    REDER_ASSEMBLY_CLASS(PoseMeshNode);
    REDER_ASSEMBLY_CLASS(TransformPosePart);
    REDER_ASSEMBLY_CLASS(SpritePoseNode);
    REDER_ASSEMBLY_CLASS(SpritePosePlayer);
    REDER_ASSEMBLY_CLASS(LocalAxisMoveAction);
    REDER_ASSEMBLY_CLASS(LocalXMoveAction);
    REDER_ASSEMBLY_CLASS(LocalYMoveAction);
    REDER_ASSEMBLY_CLASS(DelayedMoveStart);
    REDER_ASSEMBLY_VALUE_TYPE(TeleportInfo);
    REDER_ASSEMBLY_CLASS(TeleportActions);
    REDER_ASSEMBLY_CLASS(MatrixListImporter);
    REDER_ASSEMBLY_CLASS(AtlasEntry);
    REDER_ASSEMBLY_CLASS(ColliderScaleFit);
    REDER_ASSEMBLY_CLASS(AnimatedPartBase);
    REDER_ASSEMBLY_CLASS(BoolEvent);
    REDER_ASSEMBLY_CLASS(SlotAttachmentCheck);
    REDER_ASSEMBLY_CLASS(FrameRect);
    REDER_ASSEMBLY_CLASS(FrameRectGizmo);
    REDER_ASSEMBLY_CLASS(MeshSlotAsset);
}
