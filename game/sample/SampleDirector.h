// SampleDirector: the game director of a sample bundle that carries no director configuration,
// stores or level list (a bundle that does puts a GameDirector in its scene, which starts itself).
// It makes the director with a default configuration (control scheme 0) and its game speed, the
// level flow, the level records and hero settings under one store name, its screen transition and
// the mode component of the scheme, and makes it the game's director. In a scene, it does that
// when it wakes, hands the director the scene's level and switches the mode component on for the
// level's play.
#pragma once
#include "api/core/MonoBehaviour.h"

class GameDirector;
class LevelRuntime;
class ProgressStore;

class SampleDirector final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SampleDirector, RederEngine::MonoBehaviour);
    static constexpr const char* kStoreName = "sample";

    static Ref<GameDirector> Make(const Ref<System::String>& storeName, const Ref<ProgressStore>& records);
    void Awake();

    Ref<LevelRuntime> runtime;
};
