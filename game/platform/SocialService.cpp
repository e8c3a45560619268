#include "game/platform/SocialService.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/StandInCalls.h"

Ref<SocialService> SocialService::get_Instance()
{
    Statics& statics = StaticsOf<SocialService>();
    if (!statics.instance)
        statics.instance = New<SocialService>();
    return statics.instance;
}

void SocialService::Initialise(bool value)
{
    StandInCalls::Note(std::string("SocialService.Initialise ") + (value ? "true" : "false"));
}

void FullScreenVideoBinding::Play(Ref<System::String> path, int32_t mode, bool, Ref<System::String>, Ref<System::String>, Ref<System::Action> done, Ref<System::Action>,
                                  Ref<VideoPlayOptions>, RederEngine::Color, bool)
{
    StandInCalls::Note("FullScreenVideoBinding.Play " + path->ToUtf8() + " mode " + std::to_string(mode));
    StaticsOf<FullScreenVideoBinding>().lastDone = done;
}

void FullScreenVideoBinding::RequestAppStoreReview()
{
    StandInCalls::Note("FullScreenVideoBinding.RequestAppStoreReview");
}

REDER_CLASS_BEGIN(SocialService, "", "SocialService")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Initialise);
REDER_CLASS_END()

REDER_CLASS_BEGIN(VideoPlayOptions, "", "VideoPlayOptions")
    REDER_FIELD(enabled);
    REDER_FIELD(colour);
    REDER_FIELD(spacing);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FullScreenVideoBinding, "", "FullScreenVideoBinding")
    REDER_STATICS();
    REDER_STATIC_FIELD(lastDone);
    REDER_METHOD(Play);
    REDER_METHOD(RequestAppStoreReview);
REDER_CLASS_END()
