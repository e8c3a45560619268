// The FSB5 sample-bank reader ("FMOD FSB 5 Codec"), a codec of the kit: version 0 and 1 headers,
// sample headers with their chunks, the name table, inclusion lists, sample headers shared by
// bank identity, and PCM8/16/float, IMA ADPCM (36-byte blocks of 64 samples), MPEG and Vorbis data.
// Every size and offset in a bank is checked against the bytes there are.
#pragma once
#include <cstdint>
#include "engine/audio/fmod/FMODApi.h"

namespace fmodstandin
{
class SystemImpl;

const FMOD_CODEC_DESCRIPTION& GetFsb5Codec();
// A compressed sample of an IMA ADPCM, MPEG or Vorbis bank: refused above 2 channels; otherwise
// the system gets its decoder pool for the codec when it has none yet.
FMOD_RESULT Fsb5PrepareCompressedSample(FMOD_CODEC_STATE* state, SystemImpl& system);

// The reader's queries beyond the codec slots, on a state the reader opened.
FMOD_RESULT Fsb5GetPosition(FMOD_CODEC_STATE* state, uint32_t* position, FMOD_TIMEUNIT unit);
FMOD_RESULT Fsb5Reset(FMOD_CODEC_STATE* state);
FMOD_RESULT Fsb5CanPoint(FMOD_CODEC_STATE* state);
FMOD_RESULT Fsb5GetBankTag(FMOD_CODEC_STATE* state, uint8_t tag[8]);
FMOD_RESULT Fsb5FindSampleChunk(FMOD_CODEC_STATE* state, int subsound, const uint8_t** data, uint32_t* size);
// Adds the bytes the reader holds for the bank (sample headers, names, buffers, shared entries) to
// the tracker once; no tracker clears the bank's reported mark.
FMOD_RESULT Fsb5GetMemoryUsed(FMOD_CODEC_STATE* state, FMOD_CODEC_MEMORYTRACKER* tracker);
FMOD_RESULT Fsb5GetWaveFormat(FMOD_CODEC_STATE* state, int subsound, FMOD_CODEC_WAVEFORMAT* format);
// The current subsound's channels as read (the widest subsound in streams).
int Fsb5OutputChannels(FMOD_CODEC_STATE* state);

// Tests: how many shared-bank entries are registered, and the users of the entry an identity keys.
int Fsb5SharedBankCount();
int Fsb5SharedBankUsers();
} // namespace fmodstandin
