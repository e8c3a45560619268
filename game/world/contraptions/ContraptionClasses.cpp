#include "game/world/contraptions/ContraptionClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/contraptions/ConveyorRope.h"
#include "game/characters/ropes/Rope.h"
#include "game/characters/ropes/RopeVisibilitySwitch.h"
#include "game/world/contraptions/RopeAttachmentElement.h"
#include "game/world/contraptions/RopeEffectElement.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/world/contraptions/RopeCurveShaper.h"
#include "game/characters/ropes/RopeKind.h"
#include "game/world/contraptions/RopeWinch.h"

REDER_ASSEMBLY_BEGIN(RegisterContraptionClasses)
    REDER_ASSEMBLY_CLASS(RopeKind);
    REDER_ASSEMBLY_CLASS(RopeKindList);
    REDER_ASSEMBLY_CLASS(RopeKindDatabase);
    REDER_ASSEMBLY_CLASS(RopeLink);
    REDER_ASSEMBLY_CLASS(RopeEndJoints);
    REDER_ASSEMBLY_CLASS(Rope);
    REDER_ASSEMBLY_CLASS(RopeVisibilitySwitch);
    REDER_ASSEMBLY_CLASS(RopeWinch);
    REDER_ASSEMBLY_CLASS(RopeAnchor);
    REDER_ASSEMBLY_CLASS(RopeBodyHolder);
    REDER_ASSEMBLY_CLASS(RopeAttachmentElement);
    REDER_ASSEMBLY_CLASS(SwitchableRopeElement);
    REDER_ASSEMBLY_CLASS(RopeEffects);
    REDER_ASSEMBLY_CLASS(RunningRopeEffect);
    REDER_ASSEMBLY_CLASS(RopeEffectElement);
    REDER_ASSEMBLY_CLASS(RopeClimber);
    REDER_ASSEMBLY_CLASS(RopeRider);
    REDER_ASSEMBLY_CLASS(ConveyorContact);
    REDER_ASSEMBLY_CLASS(LinkTriggerRelay);
    REDER_ASSEMBLY_CLASS(LinkCollisionRelay);
    REDER_ASSEMBLY_CLASS(ConveyorRope);
    REDER_ASSEMBLY_VALUE_TYPE(CurveEnd);
    REDER_ASSEMBLY_CLASS(RopeCurveShaper);
    REDER_ASSEMBLY_CLASS(RopeShaperRegistry);
REDER_ASSEMBLY_END()
