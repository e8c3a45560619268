#include "game/world/effects/TrailKeeper.h"

#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/interfaces/MessageDialog.h"
#include "platform/linux/incontrol/InControl.h"
#include "game/services/input/MotionTracker.h"

void TrailKeeper::Start()
{
    RederEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void TrailKeeper::Update()
{
    const float deltaTime = RederEngine::Time::get_deltaTime();
    if (!(deltaTime > 0.0f))
        return;
    trail->set_time(length / std::max(length / maxTime, tracker->distanceThisFrame / deltaTime));
}

Ref<TrailKeeper> TrailKeeper::CreatePersistent()
{
    Ref<TrailKeeper> made = GameUtils::InstantiateTyped(GameUtils::LoadAsset<TrailKeeper>(Str(kPrefabName)));
    RederEngine::Debug::Log(Str("TrailKeeper: persistent trail made"));
    return made;
}

void TrailKeeper::MakePersistent(Ref<RederEngine::Object> target)
{
    RederEngine::Object::DontDestroyOnLoad(target);
}

void TrailKeeper::SetVideoPlaying(bool playing)
{
    StaticsOf<TrailKeeper>().videoPlaying = playing;
}

void TrailKeeper::CheckControllers()
{
    // Not over a queued message nor over a choice shown directly on the dialog.
    if (MessageDialog::Current().Get() != nullptr || MessageDialog::IsDialogOpen())
        return;
    Statics& statics = StaticsOf<TrailKeeper>();
    if (statics.videoPlaying)
        return;
    if (InControl::InputManager::get_Devices()->get_Count() > 0)
        return;
    if (statics.ignoreAnswer.Get() == nullptr)
        statics.ignoreAnswer = System::ActionOf<int32_t>::FromLambda([](int32_t) {});
    // Without the localisation asset the notice still shows, with empty texts.
    Ref<Localisation> texts = Localisation::get_Instance();
    auto text = [&texts](const char* key) { return RederEngine::Object::OperatorBool(texts) ? texts->LookupOr(Str(key), Str("")) : Str(""); };
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(1);
    (*buttons)[0] = text(kNoticeButtonKey);
    MessageDialog::Show(text(kNoticeKey), buttons, statics.ignoreAnswer, MessageDialog::kCloseOnPress);
}

REDER_CLASS_BEGIN(TrailKeeper, "", "TrailKeeper")
    REDER_FIELD(tracker);
    REDER_FIELD(trail);
    REDER_FIELD(length);
    REDER_FIELD(maxTime);
    REDER_STATIC_FIELD(ignoreAnswer);
    REDER_STATIC_FIELD(videoPlaying);
    REDER_METHOD(SetVideoPlaying);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(CreatePersistent);
    REDER_METHOD(MakePersistent);
    REDER_METHOD(CheckControllers);
REDER_CLASS_END()

