#include "game/world/video/WorldVideo.h"
#include "game/world/content/ResourceSelector.h"
#include "game/session/config/GameConfig.h"

#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/interfaces/GameInput.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/world/video/IntroVideo.h"
#include "game/world/video/LevelVideoSubtitles.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/world/sound/SoundBankSet.h"

bool WorldVideo::IsPlainName(const Ref<System::String>& name)
{
    if (!name)
        return false;
    const std::string text = name->ToUtf8();
    return !text.empty() && text != "." && text != ".." && text.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool WorldVideo::Begin(Ref<ResourceSelector> selector, Ref<System::String> name, Ref<System::ActionOf<bool>> done, Ref<System::ActionOf<float>> progress)
{
    onDone = done;
    if (!IsPlainName(name))
    {
        // The name becomes a file path: anything but one plain component could leave the folder.
        RederEngine::Debug::LogError(Str("WorldVideo: a video name must be one plain file name; nothing plays"));
        Finish(false);
        return false;
    }
    if (!selector->IsAvailable(name))
    {
        Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(1);
        (*buttons)[0] = MessageDialog::Localised("video.unavailable.ok");
        Ref<WorldVideo> self = this;
        // Closing the dialog tells the caller, which would otherwise wait for ever.
        MessageDialog::Show(MessageDialog::Localised("video.unavailable"), buttons, System::ActionOf<int32_t>::FromLambda([self](int32_t) { self->Finish(false); }));
        return false;
    }
    Ref<WorldVideo> self = this;
    LevelVideoSubtitles::Load(selector, name, System::ActionOf<System::String>::FromLambda([self](Ref<System::String> text) { self->SubtitlesArrived(text); }),
                              soundBank);
    selector->Load(name, System::ActionOf<System::String>::FromLambda([self](Ref<System::String> path) { self->FileArrived(path); }), progress, 1.0f);
    return true;
}

void WorldVideo::SubtitlesArrived(Ref<System::String> text)
{
    subtitles = text;
    ++arrivals;
    CheckComplete();
}

void WorldVideo::FileArrived(Ref<System::String> path)
{
    videoFile = path;
    ++arrivals;
    CheckComplete();
}

void WorldVideo::CheckComplete()
{
    if (arrivals != 2)
        return;
    if (!videoFile)
    {
        Finish(false);
        return;
    }
    GameInput::SetLevel(kInputLevel);
    if (soundBank && soundBank->get_Length() > 0)
    {
        banks = AssetRegistry::BankLoaderFor(soundBank, "WorldVideo");
        if (banks)
            banks->Load(soundBank);
    }
    const int32_t scaling = ScalingModeFor(RederEngine::Screen::get_width(), RederEngine::Screen::get_height());
    Ref<System::String> skipImage = System::String::Concat(RederEngine::Application::get_streamingAssetsPath(), Str(kSkipImage));
    Ref<WorldVideo> self = this;
    playing = true;
    // Control mode 2: the player skips by touch (a touch shows the skip button, a tap on it skips).
    // The configuration or the player's options may turn the subtitles off.
    Ref<System::String> shown = GameConfig::HidesSubtitles() ? System::String::get_Empty() : IntroVideo::SubtitleLanguage(subtitles ? subtitles : System::String::get_Empty());
    FullScreenVideoBinding::Play(videoFile, kControlMode, scaling, shown, skipImage,
                                 System::Action::FromLambda([self] { self->Ended(); }),
                                 System::Action::FromLambda([] { LevelDatabase::PostCameraSound(Str(LevelDatabase::VideoStartSound)); }), nullptr,
                                 {0.0f, 0.0f, 0.0f, 1.0f}, false);
    Ref<RederEngine::GameObject> task = New<RederEngine::GameObject>(Str("WorldVideo"));
    task->AddComponent<WorldVideoTask>()->video = this;
}

void WorldVideo::Ended()
{
    if (ended || !playing)
        return;
    ended = true;
    playing = false;
    endTime = RederEngine::Time::get_unscaledTime();
    Finish(true);
    LevelDatabase::PostCameraSound(Str(LevelDatabase::VideoEndSound));
    if (banks)
        banks->Unload(soundBank);
    banks = nullptr;
}

void WorldVideo::Tick()
{
    // The skip: the back command, or a push of the secondary stick.
    if (playing && (GameInput::BackPressed() || GameInput::HasMoveVector()))
    {
        FullScreenVideoBinding::Skip();
        Ended();
    }
    if (ended && !released && RederEngine::Time::get_unscaledTime() - endTime >= kInputHoldSeconds)
    {
        released = true;
        GameInput::SetLevel(0);
    }
}

void WorldVideo::Finish(bool played)
{
    Ref<System::ActionOf<bool>> done = onDone;
    onDone = nullptr;
    if (done)
        done->Invoke(played);
}

void WorldVideoTask::Update()
{
    if (!video)
        return;
    video->Tick();
    if (video->get_IsReleased())
        RederEngine::Object::Destroy(get_gameObject());
}

REDER_CLASS_BEGIN(WorldVideo, "", "WorldVideo")
    REDER_FIELD(onDone);
    REDER_FIELD(videoFile);
    REDER_FIELD(subtitles);
    REDER_FIELD(soundBank);
    REDER_FIELD(banks);
    REDER_FIELD(arrivals);
    REDER_FIELD(playing);
    REDER_FIELD(ended);
    REDER_FIELD(endTime);
    REDER_FIELD(released);
    REDER_METHOD(Begin);
    REDER_METHOD(SubtitlesArrived);
    REDER_METHOD(FileArrived);
    REDER_METHOD(Ended);
    REDER_METHOD(Tick);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WorldVideoTask, "", "WorldVideoTask")
    REDER_FIELD(video);
    REDER_METHOD(Update);
REDER_CLASS_END()
