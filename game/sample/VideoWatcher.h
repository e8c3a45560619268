// A game script beside a video player: it says when the clip is prepared, when it reaches its
// loop point, and a hash of the picture of frame 30, so two runs (and two graphics back ends)
// compare line by line.
#pragma once
#include "api/core/MonoBehaviour.h"

class VideoWatcher : public RederEngine::MonoBehaviour
{
    REDER_CLASS(VideoWatcher, RederEngine::MonoBehaviour);

    void Awake();
};
