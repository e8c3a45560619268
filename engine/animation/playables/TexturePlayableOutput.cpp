#include "engine/animation/playables/TexturePlayableOutput.h"

#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/memory/Memory.h"
#include "engine/scripting/runtime/ManagedLookup.h"

TexturePlayableOutput* TexturePlayableOutput::Create(PlayableGraph* graph, const char* name)
{
    TexturePlayableOutput* output = REDER_NEW(TexturePlayableOutput, kMemDirector)(graph, name);
    graph->AddOutput(output);
    return output;
}

ManagedClass* TexturePlayableOutput::GetOutputScriptType() const
{
    return FindManagedClass(kPlayablesCoreModuleImage, "RederEngine.Experimental.Playables", "TexturePlayableOutput");
}
