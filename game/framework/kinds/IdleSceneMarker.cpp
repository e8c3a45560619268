#include "game/framework/kinds/IdleSceneMarker.h"

#include "api/animation/Animation.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/imgui/GUILayoutControls.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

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
