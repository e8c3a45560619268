// SampleDirector: the game director of a sample level that plays on past its end (a GameDirector
// in the scene enters the scene's level itself and leaves it for the map when it ends). It makes
// the director with the content's configuration and its game speed, the level flow, the level
// records and hero settings under one store name, its screen transition and the mode components
// of control scheme 0, and makes it the game's director. In a scene, it does that when it wakes,
// hands the director the scene's level and switches the mode components on for the level's play;
// as it starts, it starts the level.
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
    void Start();

    Ref<LevelRuntime> runtime;
};
