#include "game/world/elements/SceneChangeElement.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/SceneLoader.h"
#include "game/world/sound/SoundRegionElement.h"

Ref<System::Object> SceneChangeElement::OnInput(int32_t, Ref<System::Object>)
{
    ChangeScene();
    return nullptr;
}

void SceneChangeElement::ChangeScene()
{
    if (System::String::IsNullOrEmpty(sceneName))
    {
        RederEngine::Debug::LogError(Str("SceneChangeElement: no scene to change to"), this);
        return;
    }
    SoundRegionElement::ResetAmbience();
    FrameRateSetter::LoadScene(sceneName);
}

REDER_CLASS_BEGIN(SceneChangeElement, "", "SceneChangeElement")
    REDER_FIELD(sceneName);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(ChangeScene);
REDER_CLASS_END()
