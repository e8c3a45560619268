// Markers and attributes content attaches to tell scenes apart; they do nothing.
#pragma once
#include "api/core/MonoBehaviour.h"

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
