// The achievement service and the full-screen video plug-in, standing in until the platform
// services arrive. Calls are noted in StandInCalls.
#pragma once
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"

class SocialService final : public System::Object
{
    REDER_CLASS(SocialService, System::Object);
    struct Statics
    {
        Ref<SocialService> instance;
    };
    static Ref<SocialService> get_Instance();
    void Initialise(bool value);
};

class VideoPlayOptions final : public System::Object
{
    REDER_CLASS(VideoPlayOptions, System::Object);
    bool enabled;
    RederEngine::Color colour;
    float spacing;
};

class FullScreenVideoBinding final : public System::Object
{
    REDER_CLASS(FullScreenVideoBinding, System::Object);
    // The test ends a clip through the kept done handler.
    struct Statics
    {
        Ref<System::Action> lastDone;
    };
    static void Play(Ref<System::String> path, int32_t mode, bool flag, Ref<System::String> text, Ref<System::String> text2, Ref<System::Action> done,
                     Ref<System::Action> other, Ref<VideoPlayOptions> style, RederEngine::Color background, bool flag2);
    static void RequestAppStoreReview();
};
