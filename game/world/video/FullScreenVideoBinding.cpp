#include "game/world/video/FullScreenVideoBinding.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/timing/FrameTaskQueue.h"
#include "game/world/video/FullScreenVideoCanvas.h"
#include "plugins/native/PluginEntries.h"
#include "game/framework/native/NativeCallbackDispatcher.h"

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
    Ref<System::Action> finishing = System::Action::FromLambda([onFinished] {
        set_IsPlaying(false);
        if (onFinished)
            onFinished->Invoke();
    });
    set_IsPlaying(true);
    if (!useEngine)
        return PlayNative(path, controlMode, scalingMode, subtitlePath, skipImagePath, finishing, onStarted, colour);
    // The engine's own presentation: a canvas over the game with its skip handle (none without controls).
    Ref<SkipHandle> skip = FullScreenVideoCanvas::Play(path, controlMode, scalingMode, subtitlePath, skipImagePath, finishing, onStarted, colour.r, colour.g,
                                                       colour.b, colour.a);
    if (!skip)
        return nullptr;
    return VideoSkipFunction::FromLambda([skip] { return skip->Invoke(); });
}

Ref<VideoSkipFunction> FullScreenVideoBinding::PlayNative(Ref<System::String> path, int32_t controlMode, int32_t scalingMode, Ref<System::String> subtitlePath,
                                                          Ref<System::String> skipImagePath, Ref<System::Action> onFinished, Ref<System::Action> onStarted,
                                                          RederEngine::Color colour)
{
    Statics& statics = StaticsOf<FullScreenVideoBinding>();
    statics.lastDone = onFinished;
    // A movie paused by an interruption goes on at the next frame, until it has ended.
    Ref<VideoAttempt> attempt = New<VideoAttempt>();
    FrameTaskQueue::Main()->Add(FrameTask::FromLambda([attempt] {
        FullScreenVideoResume();
        return attempt->finished;
    }));
    Ref<NativeCallbackDispatcher> dispatcher = NativeCallbackDispatcher::get_Instance();
    Ref<System::String> startName = dispatcher->RegisterOnce(System::Action::FromLambda([onStarted] {
        if (onStarted)
            onStarted->Invoke();
    }),
                                                             nullptr, kCallbackTimeout);
    Ref<System::String> finishName = dispatcher->RegisterOnce(System::Action::FromLambda([attempt, onFinished] {
        attempt->finished = true;
        if (onFinished)
            onFinished->Invoke();
    }),
                                                              nullptr, kCallbackTimeout);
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
    ::RequestAppStoreReview();
}

REDER_CLASS_BEGIN(VideoAttempt, "", "VideoAttempt")
    REDER_FIELD(finished);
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
