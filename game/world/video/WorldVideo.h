// WorldVideo: one playback of a world's full-screen video. It checks that the video can be used
// (a plain file name the world's selector has), loads the file and the subtitles side by side,
// and once both have arrived blocks the game's input, plays the video and watches for the skip.
// When the video ends (played out or skipped) the caller hears onDone(true) once, and the input
// stays blocked for 0.15 s more. An unusable video shows a dialog whose closing calls
// onDone(false); a load without a file calls onDone(false) and shows nothing.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"

class ResourceSelector;
class SoundBankSet;

class WorldVideo final : public System::Object
{
    REDER_CLASS(WorldVideo, System::Object);

    static constexpr int32_t kInputLevel = 20;
    static constexpr int32_t kControlMode = 2;
    static constexpr float kInputHoldSeconds = 0.15f;
    // The skip button's picture, beside the world's clips in the streaming assets.
    static constexpr const char* kSkipImage = "/skip.png";

    // 1 below a width twice the height (in whole numbers), else 2.
    static int32_t ScalingModeFor(int32_t width, int32_t height) { return width / height < 2 ? 1 : 2; }
    // One plain path component: not empty, no separator, not "." or "..".
    static bool IsPlainName(const Ref<System::String>& name);

    // Starts the playback; false when it ended at once (refused name or unavailable video).
    bool Begin(Ref<ResourceSelector> selector, Ref<System::String> name, Ref<System::ActionOf<bool>> done, Ref<System::ActionOf<float>> progress = nullptr);
    void SubtitlesArrived(Ref<System::String> text);
    void FileArrived(Ref<System::String> path);
    // The player's end callback, for a video played out or stopped by the skip.
    void Ended();
    // Each frame: the skip while playing, the input's release 0.15 s after the end.
    void Tick();
    bool get_IsReleased() { return released; }

    Ref<System::ActionOf<bool>> onDone;
    Ref<System::String> videoFile;
    Ref<System::String> subtitles;
    Ref<System::String> soundBank;
    Ref<SoundBankSet> banks; // the loader that holds soundBank while the video plays
    int32_t arrivals;
    bool playing;
    bool ended;
    float endTime;
    bool released;

private:
    void Finish(bool played);
    void CheckComplete();
};

// The per-frame task of a playback; it removes itself once the input is released.
class WorldVideoTask final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WorldVideoTask, RederEngine::MonoBehaviour);
    void Update();
    Ref<WorldVideo> video;
};
