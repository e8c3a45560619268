#include "game/platform/SocialService.h"

#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/StandInCalls.h"
#include "game/plugins/NativeCallbackDispatcher.h"
#include "plugins/native/PluginEntries.h"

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

void SocialService::ShowLeaderboard(const Ref<LevelAddress>& address)
{
    StandInCalls::Note("SocialService.ShowLeaderboard " + (address ? address->ToKey()->ToUtf8() : std::string("all")));
}

void SocialService::ShowAchievements()
{
    StandInCalls::Note("SocialService.ShowAchievements");
}

namespace
{
// Texts go to the plug-in as UTF-8 copies that live for the call; null stays null.
struct VideoText
{
    explicit VideoText(const Ref<System::String>& text) : present(text.Get() != nullptr), utf8(present ? text->ToUtf8() : std::string()) {}
    const char* Get() const { return present ? utf8.c_str() : nullptr; }
    bool present;
    std::string utf8;
};
} // namespace

Ref<VideoSkipFunction> FullScreenVideoBinding::Play(Ref<System::String> path, int32_t controlMode, int32_t scalingMode, Ref<System::String> subtitlePath,
                                                    Ref<System::String> skipImagePath, Ref<System::Action> onFinished, Ref<System::Action> onStarted,
                                                    Ref<VideoPlayOptions>, RederEngine::Color colour, bool useEngine)
{
    StandInCalls::Note("FullScreenVideoBinding.Play " + path->ToUtf8() + " mode " + std::to_string(controlMode));
    if (useEngine)
        StandInCalls::Note("FullScreenVideoBinding.Play engine presentation (not built): plays through the plug-in");
    Ref<System::Action> finishing = System::Action::FromLambda([onFinished] {
        set_IsPlaying(false);
        if (onFinished)
            onFinished->Invoke();
    });
    set_IsPlaying(true);
    return PlayNative(path, controlMode, scalingMode, subtitlePath, skipImagePath, finishing, onStarted, colour);
}

Ref<VideoSkipFunction> FullScreenVideoBinding::PlayNative(Ref<System::String> path, int32_t controlMode, int32_t scalingMode, Ref<System::String> subtitlePath,
                                                          Ref<System::String> skipImagePath, Ref<System::Action> onFinished, Ref<System::Action> onStarted,
                                                          RederEngine::Color colour)
{
    Statics& statics = StaticsOf<FullScreenVideoBinding>();
    statics.lastDone = onFinished;
    Ref<NativeCallbackDispatcher> dispatcher = NativeCallbackDispatcher::get_Instance();
    Ref<System::String> startName = dispatcher->RegisterOnce(System::Action::FromLambda([onStarted] {
        if (onStarted)
            onStarted->Invoke();
    }),
                                                             nullptr, kCallbackTimeout);
    Ref<System::String> finishName = dispatcher->RegisterOnce(onFinished, nullptr, kCallbackTimeout);
    const VideoText pathText(path), subtitleText(subtitlePath), imageText(skipImagePath), startText(startName), finishText(finishName);
    FullScreenVideoPlay(pathText.Get(), controlMode, scalingMode, subtitleText.Get(), imageText.Get(), startText.Get(), finishText.Get(), colour.r, colour.g,
                        colour.b, colour.a);
    if (!statics.skip)
        statics.skip = VideoSkipFunction::FromLambda([] { return Skip(); });
    return statics.skip;
}

bool FullScreenVideoBinding::Skip()
{
    return FullScreenVideoSkip() != 0;
}

void FullScreenVideoBinding::Resume()
{
    FullScreenVideoResume();
}

void FullScreenVideoBinding::RequestAppStoreReview()
{
    StandInCalls::Note("FullScreenVideoBinding.RequestAppStoreReview");
    ::RequestAppStoreReview();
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

REDER_CLASS_BEGIN(VideoSkipFunction, "", "VideoSkipFunction")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FullScreenVideoBinding, "", "FullScreenVideoBinding")
    REDER_STATICS();
    REDER_STATIC_FIELD(lastDone);
    REDER_STATIC_FIELD(isPlaying);
    REDER_STATIC_FIELD(skip);
    REDER_METHOD(Play);
    REDER_METHOD(PlayNative);
    REDER_METHOD(Skip);
    REDER_METHOD(Resume);
    REDER_METHOD(get_IsPlaying);
    REDER_METHOD(set_IsPlaying);
    REDER_METHOD(RequestAppStoreReview);
REDER_CLASS_END()
