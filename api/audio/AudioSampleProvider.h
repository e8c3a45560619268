// RederEngine.Experimental.Audio.AudioSampleProvider: the script face of a native sample provider,
// by its identifier (0 when detached). The engine raises its two events by name; nothing in this
// system subscribes to them, so raising them calls nobody.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/Ref.h"

namespace RederEngine::Experimental::Audio
{
class AudioSampleProvider final : public System::Object
{
    REDER_CLASS(AudioSampleProvider, System::Object);

    uint32_t get_id() const { return id; }
    void InvokeSampleFramesAvailable(int32_t) {}
    void InvokeSampleFramesOverflow(int32_t) {}

    uint32_t id = 0;
};
} // namespace RederEngine::Experimental::Audio
