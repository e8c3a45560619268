// RederEngine.ReflectionProbe: the engine tells scripts through two static events when a
// reflection probe is added (0) or about to be removed (1), and when the default reflection
// cubemap is set. Scripts assign the events' fields; nothing here subscribes.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Cubemap.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class ReflectionProbe final : public Behaviour
{
    REDER_CLASS(ReflectionProbe, Behaviour);

    class ProbeChangedHandler final : public DelegateOf<ProbeChangedHandler, void(Ref<ReflectionProbe>, int32_t)>
    {
        REDER_CLASS(ProbeChangedHandler, System::MulticastDelegate);
    };
    class DefaultReflectionSetHandler final : public DelegateOf<DefaultReflectionSetHandler, void(Ref<Cubemap>)>
    {
        REDER_CLASS(DefaultReflectionSetHandler, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<ProbeChangedHandler> reflectionProbeChanged;
        Ref<DefaultReflectionSetHandler> defaultReflectionSet;
    };

    // Engine entry points; nothing happens without a handler.
    static void CallReflectionProbeEvent(Ref<ReflectionProbe> probe, int32_t probeEvent);
    static void CallSetDefaultReflection(Ref<Cubemap> defaultReflectionCubemap);
};
} // namespace RederEngine
