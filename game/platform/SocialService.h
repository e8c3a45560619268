// The achievement service (standing in until the social service lands; calls are noted in
// StandInCalls) and the full-screen video binding.
#pragma once
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/levels/LevelAddress.h"

class SocialService final : public System::Object
{
    REDER_CLASS(SocialService, System::Object);
    struct Statics
    {
        Ref<SocialService> instance;
    };
    static Ref<SocialService> get_Instance();
    void Initialise(bool value);
    // Whether the player is signed in to the platform; false until the platform says otherwise.
    bool IsSignedIn() { return signedIn; }
    // The leaderboard of the address, or the general view without one.
    void ShowLeaderboard(const Ref<LevelAddress>& address);
    void ShowAchievements();

    bool signedIn;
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

// FullScreenVideoBinding: cut-scenes through the full-screen video plug-in. IsPlaying holds from
// Play until that playback's end answer. The engine-side presentation is not built yet, so
// useEngine plays through the plug-in too.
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
