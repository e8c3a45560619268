// A game script that plays a cut-scene through the video binding on its first update and says on
// the console when it started and ended (real time: the frame count stands still while paused) and how often it was updated meanwhile: the
// engine is paused while the video shows, so that is 0.
#pragma once
#include "api/core/MonoBehaviour.h"

class CutsceneProbe : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CutsceneProbe, RederEngine::MonoBehaviour);
    void ctor();

    void Update();
    void OnStarted();
    void OnFinished();

    Ref<System::String> clip;

private:
    bool m_Requested;
    bool m_Playing;
    int32_t m_UpdatesWhilePlaying;
    int32_t m_StartFrame;
};
