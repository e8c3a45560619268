// The engine's real-time GI queries over the managed render-pipeline features: what the active
// record says of real-time bakes decides both, together with the lightmap settings.
#include <gtest/gtest.h>
#include "api/core/SupportedRenderingFeatures.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/textures/GISettings.h"

namespace
{
using RederEngine::Experimental::Rendering::SupportedRenderingFeatures;

TEST(RealtimeGISupport, TheActivePipelinesRealtimeBakeAnswerGatesBothQueries)
{
    struct Case
    {
        uint32_t environmentMode;
        bool baked, realtime;
        int32_t bakeTypes;
        bool gi, environment;
    };
    const Case cases[] = {
        {0, true, true, 7, true, true},
        {0, true, false, 7, false, false}, // real-time lightmaps off
        {1, true, true, 7, true, false},   // baked environment while baking is on
        {1, false, true, 7, true, true},   // baked environment, baking off
        {0, true, true, 3, false, false},  // pipeline without real-time bakes
    };
    for (const Case& c : cases)
    {
        Ref<SupportedRenderingFeatures> record = New<SupportedRenderingFeatures>();
        record->m_SupportedLightmapBakeTypes = c.bakeTypes;
        SupportedRenderingFeatures::set_active(record);
        GISettings settings;
        settings.m_EnvironmentLightingMode = c.environmentMode;
        settings.m_EnableBakedLightmaps = c.baked;
        settings.m_EnableRealtimeLightmaps = c.realtime;
        EXPECT_EQ(IsRealtimeGIEnabled(settings), c.gi) << c.environmentMode << c.baked << c.realtime << c.bakeTypes;
        EXPECT_EQ(IsRealtimeEnvironmentLighting(settings), c.environment) << c.environmentMode << c.baked << c.realtime << c.bakeTypes;
    }
    SupportedRenderingFeatures::set_active(nullptr);
}
} // namespace
