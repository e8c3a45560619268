#include "game/sample/VideoWatcher.h"

#include <cstdio>
#include "api/core/GameObject.h"
#include "api/video/VideoPlayer.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Video::VideoPlayer;

namespace
{
constexpr int64_t kHashedFrame = 30;
}

void VideoWatcher::Awake()
{
    // Awake runs before the player's own play-on-awake completes its prepare a frame later.
    Ref<VideoPlayer> player = get_gameObject()->GetComponent<VideoPlayer>();
    if (RederEngine::Object::OperatorEquals(player, nullptr))
        return;
    player->add_prepareCompleted(VideoPlayer::VideoEventHandler::FromLambda([](Ref<VideoPlayer>) { std::printf("video prepared\n"); }));
    player->add_loopPointReached(VideoPlayer::VideoEventHandler::FromLambda([](Ref<VideoPlayer>) { std::printf("video loop point\n"); }));
    player->add_frameReady(VideoPlayer::VideoFrameHandler::FromLambda([](Ref<VideoPlayer> source, int64_t frame) {
        if (frame == kHashedFrame)
            std::printf("video frame %lld hash %08x\n", static_cast<long long>(frame), source->get_framePictureHash());
    }));
}

REDER_CLASS_BEGIN(VideoWatcher, "", "VideoWatcher")
    REDER_METHOD(Awake);
REDER_CLASS_END()
