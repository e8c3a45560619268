// Audio clips of a description: "audio-clip NAME tone HZ AMPLITUDE SECONDS RATE CHANNELS
// pcm16|adpcm|vorbis" becomes an AudioClip whose sample bank (one subsound, written by our bank
// writer) lies in the bundle's audio resource file beside the serialized files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Object;
struct BundleAsset;

// The file the clips' banks are stored in, in the data folder; clips name it as their source.
extern const char kAudioResourceFile[];

// The clip, its bank appended to resourceBytes; null with a message when the class is not
// registered or the format cannot be encoded.
Object* MakeToneAudioClip(const BundleAsset& asset, std::vector<uint8_t>& resourceBytes, std::string& error);
// "audio NAME from FILE.wav": a 16-bit PCM WAV file's samples stored the same way (pcm16); other
// encodings and damaged files fail with a message.
Object* MakeWavAudioClip(const BundleAsset& asset, std::vector<uint8_t>& resourceBytes, std::string& error);
