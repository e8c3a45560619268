// The game's sounds, synthesised from tones, envelopes and noise: each written as a 48 kHz mono
// WAV clip (the audio clip NAME of the description) and gathered into sound banks (an
// initialisation bank, the effects and the loops), one "Play_NAME" event per sound. The effects'
// volume follows the "SoundVolume" game parameter (0 silent, 1 and above full; on by default).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "tools/art/ArtFolder.h"

namespace art
{
constexpr int kSoundRate = 48000;

struct SampleSound
{
    std::string name; // "Jump": the clip sounds/jump.wav and the event "Play_Jump"
    std::string bank; // "Effects" or "Loops"
    bool loop = false;
    std::vector<float> samples;
};

// Every sound, in a fixed order.
std::vector<SampleSound> SynthesiseSounds();
// The sound kit's ID of a name: FNV-1 of its lower-cased bytes.
uint32_t SoundNameID(const std::string& name);

bool WriteSounds(ArtFolder& folder);
} // namespace art
