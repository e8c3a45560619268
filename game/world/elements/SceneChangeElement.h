// The level element that changes scenes.
#pragma once
#include "engine/scripting/runtime/ManagedString.h"
#include "game/session/wiring/LevelElement.h"

// Any input loads the named scene; the ambience is reset first, so the new scene posts its own
// even when its name repeats the last one.
class SceneChangeElement final : public LevelElement
{
    REDER_CLASS(SceneChangeElement, LevelElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // Without a scene name this is logged and nothing changes.
    void ChangeScene();

    Ref<System::String> sceneName;
};
