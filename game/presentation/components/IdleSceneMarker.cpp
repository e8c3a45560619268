#include "game/presentation/components/IdleSceneMarker.h"
#include "game/presentation/components/HoldButton.h"
#include "game/presentation/components/RandomIntervalSpawner.h"

#include "api/animation/Animation.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/imgui/GUILayoutControls.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "game/world/camera/CameraAttachment.h"
#include "game/presentation/components/OffscreenIndicator.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"

REDER_CLASS_BEGIN(IdleSceneMarker, "", "IdleSceneMarker")
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlainSceneMarker, "", "PlainSceneMarker")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SceneClassTag, "", "SceneClassTag")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SceneClassNumber, "", "SceneClassNumber")
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_FIELD(number);
REDER_CLASS_END()
