#include "engine/animation/playables/TexturePlayableOutput.h"

#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/scripting/runtime/ManagedLookup.h"

ManagedClass* TexturePlayableOutput::GetOutputScriptType() const
{
    return FindManagedClass(kPlayablesCoreModuleImage, "RederEngine.Experimental.Playables", "TexturePlayableOutput");
}
