#include "game/world/bodies/BodyClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/contraptions/ShockwaveArea.h"
#include "game/world/contraptions/ExplodingProjectile.h"
#include "game/world/bodies/BodyMovers.h"
#include "game/world/bodies/BodyWatchers.h"
#include "game/session/config/ContentPackageSet.h"
#include "game/world/bodies/CurveMovers.h"
#include "game/world/bodies/FallingBody.h"
#include "game/world/contraptions/LiquidKind.h"
#include "game/world/contraptions/LiquidBody.h"
#include "game/world/contraptions/LiquidFloaterSpawner.h"
#include "game/world/contraptions/MaterialTextureFinder.h"
#include "game/world/relays/MethodRelay.h"
#include "game/world/bodies/BodyPool.h"
#include "game/world/bodies/PooledRunnerElement.h"
#include "game/world/bodies/BodySequenceElement.h"
#include "game/world/bodies/RigidbodyLogic.h"
#include "game/world/contraptions/IntValueBase.h"
#include "game/world/relays/EventForwarder.h"
#include "game/world/contraptions/TwoSidedPair.h"
#include "game/world/contraptions/PendingChoice.h"
#include "game/world/contraptions/WobblePolygon.h"
#include "game/characters/creatures/FramePhysicsWalker.h"

REDER_ASSEMBLY_BEGIN(RegisterBodyClasses)
    REDER_ASSEMBLY_CLASS(RigidbodyFollower);
    REDER_ASSEMBLY_CLASS(ContentPackage);
    REDER_ASSEMBLY_CLASS(ContentPackageSet);
    REDER_ASSEMBLY_CLASS(ThrowAtTargetElement);
    REDER_ASSEMBLY_CLASS(JointAnchorSync);
    REDER_ASSEMBLY_CLASS(HingeChainStraightener);
    REDER_ASSEMBLY_CLASS(VelocityEventsElement);
    REDER_ASSEMBLY_CLASS(HingeWithOutputsElement);
    REDER_ASSEMBLY_CLASS(BodySoundElement);
    REDER_ASSEMBLY_CLASS(BodySoundRelay);
    REDER_ASSEMBLY_CLASS(RigidbodyForceElement);
    REDER_ASSEMBLY_CLASS(RigidbodyOperationsElement);
    REDER_ASSEMBLY_CLASS(RigidbodyHashSetElement);
    REDER_ASSEMBLY_CLASS(RigidbodyToTransformElement);
    REDER_ASSEMBLY_CLASS(ShockwaveStage);
    REDER_ASSEMBLY_CLASS(PushRecord);
    REDER_ASSEMBLY_CLASS(ShockwaveArea);
    REDER_ASSEMBLY_CLASS(WindArea);
    REDER_ASSEMBLY_CLASS(ExplodingProjectile);
    REDER_ASSEMBLY_CLASS(CurveMover);
    REDER_ASSEMBLY_CLASS(PathMover);
    REDER_ASSEMBLY_CLASS(PathLibrary);
    REDER_ASSEMBLY_CLASS(BodyPool);
    REDER_ASSEMBLY_CLASS(RunnerRun);
    REDER_ASSEMBLY_CLASS(RunnerLaunch);
    REDER_ASSEMBLY_CLASS(PooledRunnerElement);
    REDER_ASSEMBLY_CLASS(ActorStep);
    REDER_ASSEMBLY_CLASS(SequenceActor);
    REDER_ASSEMBLY_CLASS(ActorMove);
    REDER_ASSEMBLY_CLASS(SequenceWalk);
    REDER_ASSEMBLY_CLASS(BodySequenceElement);
    REDER_ASSEMBLY_CLASS(MethodRelay);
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
    REDER_ASSEMBLY_CLASS(FallingBody);
    REDER_ASSEMBLY_CLASS(BoxStretcher);
    REDER_ASSEMBLY_CLASS(PointRecord);
    REDER_ASSEMBLY_CLASS(PointList);
    REDER_ASSEMBLY_CLASS(FramePhysicsWalker);
    REDER_ASSEMBLY_CLASS(IntValueBase);
    REDER_ASSEMBLY_CLASS(ReferenceLabel);
    REDER_ASSEMBLY_CLASS(FloatValueComponent);
    REDER_ASSEMBLY_CLASS(ForwardedObject);
    REDER_ASSEMBLY_CLASS(ForwardedObjectEvent);
    REDER_ASSEMBLY_CLASS(EventForwarder);
    REDER_ASSEMBLY_CLASS(IPairSide);
    REDER_ASSEMBLY_CLASS(PairQuery);
    REDER_ASSEMBLY_CLASS(TwoSidedPair);
    REDER_ASSEMBLY_CLASS(EntryPair);
    REDER_ASSEMBLY_CLASS(IndexedEntryReader);
    REDER_ASSEMBLY_CLASS(PendingChoice);
    REDER_ASSEMBLY_CLASS(UnsetPoint);
    REDER_ASSEMBLY_CLASS(PoolRelease);
    REDER_ASSEMBLY_CLASS(TextFormats);
REDER_ASSEMBLY_END()
