// A level's introduction video before it opens: played full screen with game input blocked and
// the request's sound bank set loaded, then the request's completion hears true and the set is
// released. Screens wider than twice their height take layout 2.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

class GameInput;

class IntroVideo final : public System::Object
{
    REDER_CLASS(IntroVideo, System::Object);
    static constexpr int32_t kMode = 2;
    static constexpr int32_t kInputLevel = 20;
    static constexpr float kInputDelay = 0.15f;
    static constexpr const char* kFolder = "/Videos";
    // Shown on the camera once the video has ended.
    static constexpr const char* kPlayedMessage = "Introduction played";
    struct Statics
    {
        // From the start of a video until its completion runs.
        bool playing;
        Ref<GameInput> inputBlock;
    };
    static int32_t Layout(int32_t width, int32_t height) { return width / height < 2 ? 1 : 2; }
    static bool IsPlaying() { return StaticsOf<IntroVideo>().playing; }
    // The configured language unless the player turned subtitles off in the director's options.
    static Ref<System::String> SubtitleLanguage(const Ref<System::String>& configured);
    // No video: onDone(false) at once. An empty bank set name loads no banks.
    // A key on the blocking layer skips the video; game input comes back kInputDelay seconds of
    // unscaled time after the end.
    static void Play(const Ref<System::String>& videoName, const Ref<System::String>& subtitleLanguage, const Ref<System::String>& bankSet,
                     const Ref<System::ActionOf<bool>>& onDone);
    static void ReleaseInputLater(const Ref<GameInput>& block);
};
