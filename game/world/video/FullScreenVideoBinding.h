// Cut-scene videos through the full-screen video plug-in: one playback, its options and skip.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

// One playback through the plug-in: its resume task runs each frame until the end answer came.
class VideoAttempt final : public System::Object
{
    REDER_CLASS(VideoAttempt, System::Object);
    bool finished;
};

class VideoPlayOptions final : public System::Object
{
    REDER_CLASS(VideoPlayOptions, System::Object);
    bool enabled;
    RederEngine::Color colour;
    float spacing;
};

// The skip function a playback hands back: true while a video was showing.
class VideoSkipFunction final : public DelegateOf<VideoSkipFunction, bool()>
{
    REDER_CLASS(VideoSkipFunction, System::MulticastDelegate);
};

// FullScreenVideoBinding: cut-scenes through the full-screen video plug-in, or with useEngine on
// the engine's own full-screen video canvas. IsPlaying holds from Play until that playback's end
// answer.
class FullScreenVideoBinding final : public System::Object
{
    REDER_CLASS(FullScreenVideoBinding, System::Object);
    static constexpr float kCallbackTimeout = 100000.0f;
    struct Statics
    {
        // The finishing wrapper of the last playback (tests end a clip through it).
        Ref<System::Action> lastDone;
        bool isPlaying;
        Ref<VideoSkipFunction> skip;
    };
    static Ref<VideoSkipFunction> Play(Ref<System::String> path, int32_t controlMode, int32_t scalingMode, Ref<System::String> subtitlePath,
                                       Ref<System::String> skipImagePath, Ref<System::Action> onFinished, Ref<System::Action> onStarted,
                                       Ref<VideoPlayOptions> options, RederEngine::Color colour, bool useEngine);
    static Ref<VideoSkipFunction> PlayNative(Ref<System::String> path, int32_t controlMode, int32_t scalingMode, Ref<System::String> subtitlePath,
                                             Ref<System::String> skipImagePath, Ref<System::Action> onFinished, Ref<System::Action> onStarted,
                                             RederEngine::Color colour);
    static bool Skip();
    static void Resume();
    static bool get_IsPlaying() { return StaticsOf<FullScreenVideoBinding>().isPlaying; }
    static void set_IsPlaying(bool value) { StaticsOf<FullScreenVideoBinding>().isPlaying = value; }
    static void RequestAppStoreReview();
};
