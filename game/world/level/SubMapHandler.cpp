#include "game/world/level/SubMapHandler.h"
#include "game/world/level/RunSnapshot.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/CommandIndicator.h"
#include "game/world/camera/ShakeEnvelope.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/ClingState.h"
#include "game/characters/core/HoldState.h"
#include "game/characters/core/GroundPoundState.h"
#include "game/characters/core/DeviceState.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/body/DamageSource.h"
#include "game/director/director/GameDirector.h"
#include "game/director/values/GoalTracker.h"
#include "game/presentation/input/GameInput.h"
#include "game/world/level/BackgroundSource.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/ExitElement.h"
#include "game/world/level/HeroProxy.h"
#include "game/world/level/HeroBrake.h"
#include "game/world/level/MapRecord.h"
#include "game/world/level/LevelDatabase.h"
#include "game/world/level/LevelStateRegistry.h"
#include "game/world/mechanics/OffscreenTracker.h"
#include "game/world/pieces/PooledPiece.h"
#include "game/world/pieces/RewardBurst.h"
#include "game/world/level/MessageDialog.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/characters/core/SharedProgressStore.h"
#include "game/presentation/ui/ProgressStore.h"
#include "game/presentation/ui/HudOverlay.h"
#include "game/presentation/ui/SpecialPickup.h"
#include "game/presentation/ui/UIManager.h"
#include "game/world/elements/PickupSpotElement.h"
#include "game/presentation/decoration/PrefabSetAsset.h"
#include "game/world/content/AssetRegistry.h"
#include "game/presentation/effects/EffectContainer.h"

REDER_CLASS_BEGIN(SubMapHandler, "", "SubMapHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(CheckpointHandler, "", "CheckpointHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ItemNoticeHandler, "", "ItemNoticeHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
