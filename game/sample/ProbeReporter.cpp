#include "game/sample/ProbeReporter.h"
#include <cstdio>
#include "api/core/LightProbes.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void ProbeReporter::Start()
{
    Ref<RederEngine::LightProbes> probes = RederEngine::LightmapSettings::get_lightProbes();
    if (probes.Get() == nullptr)
        std::printf("light probes none\n");
    else
        std::printf("light probes %d\n", probes->get_count());
}

REDER_CLASS_BEGIN(ProbeReporter, "", "ProbeReporter")
    REDER_METHOD(Start);
REDER_CLASS_END()
