#include "api/core/ReflectionProbe.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void ReflectionProbe::CallReflectionProbeEvent(Ref<ReflectionProbe> probe, int32_t probeEvent)
{
    if (Ref<ProbeChangedHandler> handler = StaticsOf<ReflectionProbe>().reflectionProbeChanged; handler.Get())
        handler->Invoke(probe, probeEvent);
}

void ReflectionProbe::CallSetDefaultReflection(Ref<Cubemap> defaultReflectionCubemap)
{
    if (Ref<DefaultReflectionSetHandler> handler = StaticsOf<ReflectionProbe>().defaultReflectionSet; handler.Get())
        handler->Invoke(defaultReflectionCubemap);
}

REDER_CLASS_BEGIN(ReflectionProbe::ProbeChangedHandler, "RederEngine", "ReflectionProbeChangedHandler")
REDER_CLASS_END()
REDER_CLASS_BEGIN(ReflectionProbe::DefaultReflectionSetHandler, "RederEngine", "DefaultReflectionSetHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ReflectionProbe, "RederEngine", "ReflectionProbe")
    REDER_NESTED(ProbeChangedHandler);
    REDER_NESTED(DefaultReflectionSetHandler);
    REDER_STATICS();
    REDER_STATIC_FIELD(reflectionProbeChanged);
    REDER_STATIC_FIELD(defaultReflectionSet);
    REDER_METHOD(CallReflectionProbeEvent);
    REDER_METHOD(CallSetDefaultReflection);
REDER_CLASS_END()
} // namespace RederEngine
