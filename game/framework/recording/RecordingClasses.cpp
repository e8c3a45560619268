#include "game/framework/recording/RecordingClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/recording/EventRecording.h"

void RegisterRecordingClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(RecordedEvent);
    REDER_ASSEMBLY_CLASS(EventRecording);
}
