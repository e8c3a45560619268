// A game script that plays a cut-scene through the engine's own presentation (the full-screen
// video canvas) on its first update, taps once to offer the skip when asked to, and says on the
// console when the player started and when the video ended.
#pragma once
#include "api/core/MonoBehaviour.h"

class SkipHandle;

class CanvasCutsceneProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CanvasCutsceneProbe, RederEngine::MonoBehaviour);
    void ctor();

    void Update();
    void OnFinished();

    // In the streaming assets.
    Ref<System::String> clip;
    Ref<System::String> subtitles;

private:
    bool m_Requested;
    bool m_Reported;
    Ref<SkipHandle> m_Skip;
};
