// The sound kit's live output: the mix plays through the machine's sound device (ALSA) in real
// time, from a stream thread fed through a lock-free ring. A device that cannot be opened, or a
// build without ALSA, plays silently after one log line; it never fails the kit's start-up.
#pragma once
#include <memory>
#include <string>
#include "platform/linux/fmod/FMODStandIn.h"

class AudioClock;

// The stream is paced by `clock` (kept by the caller) or, without one, by the monotonic clock.
std::unique_ptr<fmodstandin::Output> MakeLiveAudioOutput(const std::string& deviceName, AudioClock* clock = nullptr);
// The application resigned (or went to the background) or became active: the open live output
// stops or plays again. Main thread.
void SetLiveAudioPaused(bool paused);
