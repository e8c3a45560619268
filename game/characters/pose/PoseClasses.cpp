#include "game/characters/pose/PoseClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/pose/FrameRange.h"
#include "game/characters/pose/PoseAnimatedComponent.h"
#include "game/characters/pose/PlacedItem.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseAnimation.h"
#include "game/characters/pose/PoseDocument.h"
#include "game/characters/pose/PoseDocumentLoader.h"
#include "game/characters/pose/PoseElementAttachment.h"
#include "game/characters/pose/PoseEventTrack.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "game/characters/pose/PoseKey.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseRendererGroup.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/characters/pose/PoseVisual.h"
#include "game/characters/pose/PrefabSpawnTrack.h"
#include "game/characters/pose/RangeSoundPlayer.h"
#include "game/characters/pose/ReshowAfterTwoSteps.h"
#include "game/characters/pose/BodyTeleporter.h"

void RegisterPoseClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_VALUE_TYPE(Pose);
    REDER_ASSEMBLY_CLASS(PoseKey);
    REDER_ASSEMBLY_CLASS(PoseKeyPair);
    REDER_ASSEMBLY_CLASS(MatrixLerp);
    REDER_ASSEMBLY_VALUE_TYPE(PlayMode);
    REDER_ASSEMBLY_CLASS(FrameRange);
    REDER_ASSEMBLY_CLASS(FrameCursor);
    REDER_ASSEMBLY_CLASS(PlayModes);
    REDER_ASSEMBLY_CLASS(PoseDocumentImage);
    REDER_ASSEMBLY_CLASS(PoseDocumentImageKey);
    REDER_ASSEMBLY_CLASS(PoseDocumentLayer);
    REDER_ASSEMBLY_CLASS(PoseDocument);
    REDER_ASSEMBLY_CLASS(PoseDocumentLoader);
    REDER_ASSEMBLY_VALUE_TYPE(SpriteKey);
    REDER_ASSEMBLY_CLASS(PoseElement);
    REDER_ASSEMBLY_CLASS(PoseAnimation);
    REDER_ASSEMBLY_CLASS(IndexedPoseElement);
    REDER_ASSEMBLY_CLASS(PoseElementSequence);
    REDER_ASSEMBLY_CLASS(PoseAnimationAsset);
    REDER_ASSEMBLY_VALUE_TYPE(PoseFrame);
    REDER_ASSEMBLY_VALUE_TYPE(PoseFrameRequest);
    REDER_ASSEMBLY_CLASS(PoseRangeHandler);
    REDER_ASSEMBLY_CLASS(PosePlayEntry);
    REDER_ASSEMBLY_CLASS(PoseElementState);
    REDER_ASSEMBLY_CLASS(IPoseAnimator);
    REDER_ASSEMBLY_CLASS(IPoseTimeline);
    REDER_ASSEMBLY_CLASS(PoseMeshRenderer);
    REDER_ASSEMBLY_CLASS(PoseAnimStatePlayer);
    REDER_ASSEMBLY_CLASS(PoseRendererLink);
    REDER_ASSEMBLY_CLASS(MaskedPoseRendererLink);
    REDER_ASSEMBLY_CLASS(PoseElementName);
    REDER_ASSEMBLY_CLASS(PoseElementGroup);
    REDER_ASSEMBLY_CLASS(PoseElementRef);
    REDER_ASSEMBLY_CLASS(PoseElementFollower);
    REDER_ASSEMBLY_CLASS(PoseElementAnchor);
    REDER_ASSEMBLY_CLASS(PoseElementAttachment);
    REDER_ASSEMBLY_CLASS(PoseRendererGroup);
    REDER_ASSEMBLY_VALUE_TYPE(PosePreset);
    REDER_ASSEMBLY_CLASS(PosePresetPlayer);
    REDER_ASSEMBLY_CLASS(PoseRangeEventRelay);
    REDER_ASSEMBLY_CLASS(PlacementTransform);
    REDER_ASSEMBLY_CLASS(PlacedItem);
    REDER_ASSEMBLY_CLASS(PoseVisual);
    REDER_ASSEMBLY_CLASS(PoseAnimatedComponent);
    REDER_ASSEMBLY_CLASS(PoseRangeVisual);
    REDER_ASSEMBLY_VALUE_TYPE(PoseCue);
    REDER_ASSEMBLY_CLASS(PoseTrackEntry);
    REDER_ASSEMBLY_CLASS(PoseEventTrack);
    REDER_ASSEMBLY_CLASS(RederEventTrack);
    REDER_ASSEMBLY_CLASS(PrefabSpawnTrack);
    REDER_ASSEMBLY_CLASS(PoseFrameScheduler);
    REDER_ASSEMBLY_CLASS(RangeSoundPlayer);
    REDER_ASSEMBLY_CLASS(RangeSoundTrack);
    REDER_ASSEMBLY_CLASS(ReshowAfterTwoSteps);
    REDER_ASSEMBLY_CLASS(BodyTeleporter);
}
