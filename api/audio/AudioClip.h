// RederEngine.AudioClip: the script face of a clip; every member forwards to one internal call.
#pragma once
#include <cstdint>
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class AudioClip final : public Object
{
    REDER_CLASS(AudioClip, Object);

    float get_length();
    int32_t get_samples();
    int32_t get_frequency();
    bool get_ambisonic();
    // Called by the engine for script-fed clips; no script assigns a reader or a position
    // callback in this system, so there is nothing to call.
    void InvokePCMReaderCallback_Internal(Ref<System::Array<float>>) {}
    void InvokePCMSetPositionCallback_Internal(int32_t) {}
};
} // namespace RederEngine
