// RederEngine.Playables.PlayableGraph: a script's view of one native playable graph, laid out like
// a playable handle (record pointer and version). Everything it answers comes from the native graph.
#pragma once
#include <cstdint>
#include "api/core/PlayableHandle.h"

namespace RederEngine::Playables
{
struct Playable;

struct PlayableGraph
{
    void* m_Handle;
    uint32_t m_Version;

    static ManagedClass* ClassOf() { return Boxed<PlayableGraph>::ClassOf(); }

    bool IsValid() const;
    bool IsPlaying() const;
    // The exposed-reference table.
    Ref<System::Object> GetResolver() const;
    int32_t GetPlayableCount() const;
    int32_t GetRootPlayableCount() const;
    PlayableHandle CreatePlayableHandle() const;
    bool CreateScriptOutputInternal(Ref<System::String> name, PlayableOutputHandle& handle) const;
    PlayableHandle GetRootPlayableInternal(int32_t index) const;
    Playable GetRootPlayable(int32_t index) const;
    bool ConnectInternal(PlayableHandle source, int32_t sourceOutputPort, PlayableHandle destination, int32_t destinationInputPort) const;
};
} // namespace RederEngine::Playables

REDER_VALUE_TYPE(RederEngine::Playables::PlayableGraph);
