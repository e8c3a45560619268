// The engine-player presentation of full-screen cut-scenes: one video at a time on the main
// camera's near plane, a screen-space canvas with a skip image in the top-right corner and an
// invisible full-screen button, subtitles from a SubRip file, and a completion callback. The
// first tap fades the skip image in; a tap while it is fully shown skips. Everything polls on
// unscaled or real time, so a paused game still plays, fades and finishes.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class Transform;
namespace UI
{
class Button;
class Image;
}
namespace Video
{
class VideoPlayer;
}
} // namespace RederEngine

class SubtitleDisplay;
class FullScreenVideoCanvas;

// Bound to the presentation's OnTap: true when the call finished the video.
class SkipHandle final : public DelegateOf<SkipHandle, bool()>
{
    REDER_CLASS(SkipHandle, System::MulticastDelegate);
};

// Fades the skip image in over 0.25 s, holds it 5 s, fades it out over 0.25 s, on unscaled time.
class SkipButtonFader final : public System::Object
{
    REDER_CLASS(SkipButtonFader, System::Object);
    static constexpr int32_t kNeverShown = -1;
    static constexpr int32_t kFadingIn = 0;
    static constexpr int32_t kShown = 1;
    static constexpr int32_t kFadingOut = 2;
    static constexpr int32_t kHidden = 3;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kShownSeconds = 5.0f;

    void ctor(Ref<FullScreenVideoCanvas> presentation);
    void Show();
    // A frame task.
    bool Poll();
    // Fading in, shown or fading out.
    bool IsActive() { return static_cast<uint32_t>(stage) < static_cast<uint32_t>(kHidden); }
    void Reset() { stage = kNeverShown; }

    Ref<FullScreenVideoCanvas> owner;
    bool registered;
    float startTime;
    int32_t stage;
};

class FullScreenVideoCanvas final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FullScreenVideoCanvas, RederEngine::MonoBehaviour);
    static constexpr int32_t kNoSkipping = 3;
    static constexpr int32_t kControllerSkips = 4;
    // Real seconds between showing and starting the player.
    static constexpr float kStartDelay = 0.5f;
    // Real seconds a clip may take to report playing before it counts as unplayable.
    static constexpr float kStartTimeout = 5.0f;
    static constexpr float kSkipAlphaThreshold = 0.9f;
    static constexpr int32_t kSortingOrder = 1000;

    struct Statics
    {
        Ref<FullScreenVideoCanvas> instance;
        Ref<SubtitleDisplay> caption;
    };

    // Null for control mode 3. The option and the second callback are accepted and not used here.
    static Ref<SkipHandle> Play(Ref<System::String> videoPath, int32_t controlMode, int32_t option, Ref<System::String> subtitlePath,
                                Ref<System::String> skipImagePath, Ref<System::Action> onFinished, Ref<System::Action> onSecond, float red,
                                float green, float blue, float alpha);
    static Ref<FullScreenVideoCanvas> Instance();
    // Reads the SubRip file and starts the captions; nothing for an empty path.
    static void SetSubtitles(Ref<System::String> path);
    static void StopSubtitles();

    Ref<SkipHandle> PlayVideo(Ref<System::String> videoPath, int32_t mode, Ref<System::String> subtitlePath, Ref<System::String> skipImagePath,
                              Ref<System::Action> onFinished, RederEngine::Color background);
    // A missing or undecodable picture hides the skip image, with a logged error.
    void SetSkipImage(Ref<System::String> path);
    void SetSkipAlpha(float alpha);
    float GetSkipAlpha();
    void Show(RederEngine::Color background);
    void Finish();
    bool OnTap();
    void Update();
    void OnDestroy();
    bool IsShowing();

    Ref<RederEngine::Transform> contentRoot;
    Ref<RederEngine::Video::VideoPlayer> player;
    int32_t controlMode;
    Ref<System::Action> completionCallback;
    Ref<RederEngine::UI::Image> skipImage;
    Ref<SkipButtonFader> fader;
    Ref<RederEngine::UI::Button> tapButton;

private:
    void Build();
    void BuildCaption();
    bool WatchPlayback(int32_t& stage, float& stageStart);
};
