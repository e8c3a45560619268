#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "packages/ui-toolkit/events/EventDispatch.h"

class LevelRuntime;
class OffscreenIndicator;
class PoseMeshRenderer;

class HoldButton;

// Content attaches these; they do nothing.
class IdleSceneMarker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(IdleSceneMarker, RederEngine::MonoBehaviour);
    void Start() {}
    void Update() {}
};

class PlainSceneMarker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PlainSceneMarker, RederEngine::MonoBehaviour);
};

class SceneClassTag final : public System::Attribute
{
    REDER_CLASS(SceneClassTag, System::Attribute);
};

class SceneClassNumber final : public System::Attribute
{
    REDER_CLASS(SceneClassNumber, System::Attribute);
    void ctor(int32_t value) { number = value; }
    int32_t number;
};
