#include "game/director/telemetry/TelemetryClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/director/telemetry/PlayTelemetryRecorder.h"

void RegisterTelemetryClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(PlayTelemetryRecorder);
}
