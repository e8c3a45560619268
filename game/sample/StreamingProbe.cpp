#include "game/sample/StreamingProbe.h"
#include <cstdio>
#include "api/core/QualitySettings.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace
{
// Budgets in megabytes: room for every level, then less than any texture's smallest levels.
constexpr float kRoomy = 512.0f;
constexpr float kTight = 0.01f;
} // namespace

void StreamingProbe::Start()
{
    RederEngine::QualitySettings::set_streamingMipmapsActive(true);
    RederEngine::QualitySettings::set_streamingMipmapsMemoryBudget(kRoomy);
}

void StreamingProbe::Update()
{
    ++m_Updates;
    if (m_Updates % 10 != 0 || m_Updates > 30 || texture.Get() == nullptr)
        return;
    std::printf("streaming budget %g loaded %d desired %d\n", double(RederEngine::QualitySettings::get_streamingMipmapsMemoryBudget()),
                texture->get_loadedMipmapLevel(), texture->get_desiredMipmapLevel());
    RederEngine::QualitySettings::set_streamingMipmapsMemoryBudget(m_Updates == 10 ? kTight : kRoomy);
}

REDER_CLASS_BEGIN(StreamingProbe, "", "StreamingProbe")
    REDER_FIELD(texture);
    REDER_FIELD_ACCESS(m_Updates, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
