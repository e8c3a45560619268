#include "api/director/DirectorModule.h"

#include "api/director/PlayableDirector.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineDirectorModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Playables::DirectorWrapMode);
    REDER_ASSEMBLY_CLASS(RederEngine::Playables::PlayableDirector);
REDER_ASSEMBLY_END()
