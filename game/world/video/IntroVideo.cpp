#include "game/world/video/IntroVideo.h"

#include "api/core/Application.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/sound/SoundBankSet.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/SharedOptions.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/framework/timing/FrameTaskQueue.h"

Ref<System::String> IntroVideo::SubtitleLanguage(const Ref<System::String>& configured)
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<OptionStore> store = RederEngine::Object::OperatorBool(director) ? director->get_OptionStore() : nullptr;
    if (!store)
        return configured;
    Ref<SharedOptions> options = OptionStore::GetSharedOptions(store);
    return !options || options->get_ShowSubtitles() ? configured : Str("");
}

void IntroVideo::Play(const Ref<System::String>& videoName, const Ref<System::String>& subtitleLanguage, const Ref<System::String>& bankSet,
                      const Ref<System::ActionOf<bool>>& onDone)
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
    Ref<SoundBankSet> banks = AssetRegistry::BankLoaderFor(bankSet, "IntroVideo");
    if (banks)
        banks->Load(bankSet);
    Ref<System::String> folder = System::String::Concat(RederEngine::Application::get_streamingAssetsPath(), Str(kFolder));
    const int32_t layout = Layout(RederEngine::Screen::get_width(), RederEngine::Screen::get_height());
    FullScreenVideoBinding::Play(videoName, kMode, layout, SubtitleLanguage(subtitleLanguage), folder, System::Action::FromLambda([onDone, banks, bankSet] {
                                     StaticsOf<IntroVideo>().playing = false;
                                     if (onDone)
                                         onDone->Invoke(true);
                                     LevelDatabase::ShowMessage(Str(kPlayedMessage));
                                     if (banks)
                                         banks->Unload(bankSet);
                                     ReleaseInputLater(StaticsOf<IntroVideo>().inputBlock);
                                 }),
                                 nullptr, nullptr, RederEngine::Color{0.0f, 0.0f, 0.0f, 1.0f}, false);
    // While it plays, a key on the blocking layer skips it.
    Ref<GameInput> block = statics.inputBlock;
    FrameTaskQueue::Main()->Add(FrameTask::FromLambda([block] {
        if (!IsPlaying())
            return true;
        if (block->AnyButtonPressed())
            FullScreenVideoBinding::Skip();
        return false;
    }));
}

void IntroVideo::ReleaseInputLater(const Ref<GameInput>& block)
{
    if (!block)
        return;
    // The key that skipped the video must not reach the game as well.
    const float until = RederEngine::Time::get_unscaledTime() + kInputDelay;
    FrameTaskQueue::Main()->Add(FrameTask::FromLambda([block, until] {
        if (RederEngine::Time::get_unscaledTime() <= until)
            return false;
        block->Release();
        if (StaticsOf<IntroVideo>().inputBlock.Get() == block.Get())
            StaticsOf<IntroVideo>().inputBlock = nullptr;
        return true;
    }));
}

REDER_CLASS_BEGIN(IntroVideo, "", "IntroVideo")
    REDER_STATICS();
    REDER_STATIC_FIELD(playing);
    REDER_STATIC_FIELD(inputBlock);
    REDER_METHOD(Layout);
    REDER_METHOD(IsPlaying);
    REDER_METHOD(SubtitleLanguage);
    REDER_METHOD(Play);
    REDER_METHOD(ReleaseInputLater);
REDER_CLASS_END()
