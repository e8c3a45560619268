#include "game/levels/elements/map/IntroVideo.h"

#include "api/core/Application.h"
#include "api/core/Screen.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/input/GameInput.h"
#include "game/platform/SocialService.h"

void IntroVideo::Play(const Ref<System::String>& videoName, const Ref<System::String>& subtitleLanguage, const Ref<System::ActionOf<bool>>& onDone)
{
    if (!videoName || videoName->get_Length() == 0)
    {
        if (onDone)
            onDone->Invoke(false);
        return;
    }
    Statics& statics = StaticsOf<IntroVideo>();
    statics.inputBlock = New<GameInput>();
    statics.inputBlock->set_Level(kInputLevel);
    statics.playing = true;
    Ref<System::String> folder = System::String::Concat(RederEngine::Application::get_streamingAssetsPath(), Str(kFolder));
    const int32_t layout = Layout(RederEngine::Screen::get_width(), RederEngine::Screen::get_height());
    FullScreenVideoBinding::Play(videoName, kMode, layout, subtitleLanguage, folder, System::Action::FromLambda([onDone] {
                                     Statics& ended = StaticsOf<IntroVideo>();
                                     ended.playing = false;
                                     if (onDone)
                                         onDone->Invoke(true);
                                     if (ended.inputBlock)
                                         ended.inputBlock->Release();
                                     ended.inputBlock = nullptr;
                                 }),
                                 nullptr, nullptr, RederEngine::Color{0.0f, 0.0f, 0.0f, 1.0f}, false);
}

REDER_CLASS_BEGIN(IntroVideo, "", "IntroVideo")
    REDER_STATICS();
    REDER_STATIC_FIELD(playing);
    REDER_STATIC_FIELD(inputBlock);
    REDER_METHOD(Layout);
    REDER_METHOD(IsPlaying);
    REDER_METHOD(Play);
REDER_CLASS_END()
