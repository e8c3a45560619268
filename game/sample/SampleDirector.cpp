#include "game/sample/SampleDirector.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/session/progress/ProgressStore.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/level/LevelRuntime.h"

Ref<GameDirector> SampleDirector::Make(const Ref<System::String>& storeName, const Ref<ProgressStore>& records)
{
    Ref<GameDirector> director = New<RederEngine::GameObject>(Str("Director"))->AddComponent<GameDirector>();
    director->set_enabled(false);
    director->config = GameConfig::get_Instance();
    // The game's speed, the director's first request: it holds game time while the other slots
    // withdraw theirs.
    TimeScaleControl::Request(GameDirector::kGameSpeedSlot, 0, director->config->gameSpeed);
    director->levelFlow = New<LevelFlow>(storeName, false, false);
    director->levelRecords = records;
    director->heroSettings = Cast<SharedProgressStore>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SharedProgressStore>()));
    director->heroSettings->Open(storeName, false, false, 0, false);
    StaticsOf<GameDirector>().Instance = director;
    director->transition = ScreenTransition::Attach(director->get_gameObject());
    director->ChooseModeComponent();
    director->SetModeComponentEnabled(false);
    return director;
}

void SampleDirector::Awake()
{
    Ref<GameDirector> director = Make(Str(kStoreName), ProgressStore::Open(Str(kStoreName), false, true, nullptr));
    director->set_CurrentLevel(runtime);
    director->SetModeComponentEnabled(true);
}

void SampleDirector::Start()
{
    runtime->StartLevel(New<LevelAddress>(0, 0, 0), 0, 0);
}

REDER_CLASS_BEGIN(SampleDirector, "", "SampleDirector")
    REDER_FIELD(runtime);
    REDER_METHOD(Make);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
REDER_CLASS_END()
