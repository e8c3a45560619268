#include "game/sample/CanvasCutsceneProbe.h"

#include <cstdio>
#include "api/core/Application.h"
#include "api/core/Time.h"
#include "api/video/VideoPlayer.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/video/FullScreenVideoCanvas.h"

void CanvasCutsceneProbe::ctor()
{
    clip = Str("cutscene.webm");
}

void CanvasCutsceneProbe::Update()
{
    Ref<FullScreenVideoCanvas> canvas = StaticsOf<FullScreenVideoCanvas>().instance;
    if (!m_Reported && canvas && canvas->player->get_isPlaying())
    {
        m_Reported = true;
        std::printf("canvas cutscene playing at %.2f s\n", double(RederEngine::Time::get_realtimeSinceStartup()));
    }
    if (m_Requested)
        return;
    m_Requested = true;
    Ref<System::String> folder = RederEngine::Application::get_streamingAssetsPath();
    Ref<System::String> captions = subtitles.Get() && subtitles->get_Length() > 0 ? System::IO::Path::Combine(folder, subtitles) : nullptr;
    Ref<CanvasCutsceneProbe> self = this;
    // Control mode 4: taps and game-pad buttons skip.
    m_Skip = FullScreenVideoCanvas::Play(System::IO::Path::Combine(folder, clip), 4, 0, captions, nullptr,
                                         System::Action::FromLambda([self] { self->OnFinished(); }), nullptr, 0.0f, 0.0f, 0.0f, 1.0f);
}

void CanvasCutsceneProbe::OnFinished()
{
    std::printf("canvas cutscene end at %.2f s\n", double(RederEngine::Time::get_realtimeSinceStartup()));
}

REDER_CLASS_BEGIN(CanvasCutsceneProbe, "", "CanvasCutsceneProbe")
    REDER_FIELD(clip);
    REDER_FIELD(subtitles);
    REDER_FIELD_ACCESS(m_Requested, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Skip, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(OnFinished);
REDER_CLASS_END()
