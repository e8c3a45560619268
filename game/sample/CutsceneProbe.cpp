#include "game/sample/CutsceneProbe.h"

#include <cstdio>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/video/FullScreenVideoBinding.h"

void CutsceneProbe::ctor()
{
    clip = Str("cutscene.webm");
}

void CutsceneProbe::Update()
{
    // Updates while the video still shows: not the frame that delivered the start answer, nor the
    // one that resumes the engine before the end answer arrives. Without a skip button the skip
    // entry only tells whether a video shows.
    if (m_Playing && RederEngine::Time::get_frameCount() != m_StartFrame && FullScreenVideoBinding::Skip())
        ++m_UpdatesWhilePlaying;
    if (m_Requested)
        return;
    m_Requested = true;
    Ref<CutsceneProbe> self = this;
    // Control mode 3: no controls and no skip button; scaling mode 1: aspect fit.
    FullScreenVideoBinding::Play(clip, 3, 1, nullptr, nullptr, System::Action::FromLambda([self] { self->OnFinished(); }),
                                 System::Action::FromLambda([self] { self->OnStarted(); }), nullptr, {0, 0, 0, 1}, false);
}

void CutsceneProbe::OnStarted()
{
    m_Playing = true;
    m_UpdatesWhilePlaying = 0;
    m_StartFrame = RederEngine::Time::get_frameCount();
    std::printf("cutscene start at %.2f s\n", double(RederEngine::Time::get_realtimeSinceStartup()));
}

void CutsceneProbe::OnFinished()
{
    m_Playing = false;
    std::printf("cutscene end at %.2f s\n", double(RederEngine::Time::get_realtimeSinceStartup()));
    std::printf("updates while playing %d\n", m_UpdatesWhilePlaying);
}

REDER_CLASS_BEGIN(CutsceneProbe, "", "CutsceneProbe")
    REDER_FIELD(clip);
    REDER_FIELD_ACCESS(m_Requested, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Playing, kFieldPrivate);
    REDER_FIELD_ACCESS(m_UpdatesWhilePlaying, kFieldPrivate);
    REDER_FIELD_ACCESS(m_StartFrame, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Update);
    REDER_METHOD(OnStarted);
    REDER_METHOD(OnFinished);
REDER_CLASS_END()
