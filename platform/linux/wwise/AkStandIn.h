// What the Linux stand-in of the sound kit offers beyond the kit's own face: a reset for tests,
// the synchronous stream manager with its failure injection, a look at the kit's settings, and
// the voices' mix for the host's output.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"

namespace AK
{
// Stops every voice, releases every object and forgets every setting; installs a fresh stream
// manager.
void ResetStandIn();
// Forgets every registered game object and every switch, state and game parameter value.
void ResetGameObjects();

// Adds the voices into an interleaved float block of the host's output (any rate and channel
// count; mono media go to every channel); voices that reach their media's end give it back.
void MixVoices(float* block, uint32_t frames, int channels, int rate);
size_t VoiceCount();

// Reads files from the base folder, language-specific ones from its language subfolder first.
// Files by ID are "%u.bnk" for banks (codec 0) and "%u.wem" for media.
class SyncStreamManager : public StreamManager
{
public:
    AKRESULT Open(const char* fileName, const FileOpenFlags& flags, FileStream** stream) override;
    AKRESULT Open(uint32_t fileID, const FileOpenFlags& flags, FileStream** stream) override;

    std::string baseFolder;
    // Folders the kit's AddBasePath added, searched from the last one before the base folder.
    std::vector<std::string> basePaths;
    std::string language = "English(US)";
    uint32_t blockSize = 2048;
    bool failOpen = false;
    int64_t failReadAfter = -1;     // the read that would pass this many bytes fails
    uint32_t shortReadLimit = 0;    // non-zero: a transfer delivers at most this many bytes
    uint32_t opens = 0;
    uint64_t bytesRead = 0;
    std::vector<std::string> openedPaths;
};
SyncStreamManager& StandInStreamManager();

struct StateGroupSettings
{
    uint32_t defaultTransition = 0;
    std::vector<uint32_t> transitions;   // from, to, time
};
struct GameParameterSettings
{
    float defaultValue = 0;
    uint32_t rampType = 0;
    float rampUp = 0, rampDown = 0;
    uint8_t builtIn = 0;
};
struct EnvironmentCurve
{
    bool enabled = false;
    uint8_t scaling = 0;
    std::vector<CurvePoint> points;
};
struct KitSettings
{
    std::map<uint32_t, StateGroupSettings> stateGroups;
    std::map<uint32_t, std::vector<CurvePoint>> switchCurves;
    std::map<uint32_t, GameParameterSettings> gameParameters;
    std::map<uint32_t, std::vector<float>> acousticTextures;
    EnvironmentCurve environment[2][3];
    std::string platformName;
    bool stateManager = true;
    uint32_t mainOutputPosts = 0;
    double timeScale = 1.0;
    bool bankManagerThread = true;
};
KitSettings& StandInSettings();
void RegisterStandInPlugin(uint32_t pluginID);
void RegisterStandInCodec(uint32_t pluginID);
// The codec plug-in that decodes Vorbis media at load time.
constexpr uint32_t kVorbisCodecPlugin = 0x40001;
// In place of the Vorbis decoder, the test codec writes 16-bit samples i & 0x7FFF for i = 0.. over
// the space it is given; the reset turns it off.
void UseTestCodec(bool on);

// Media formats ("fmt " tags) the kit's codecs decode besides 16-bit PCM.
constexpr uint16_t kFormatVorbis = 0xFFFF;
constexpr uint16_t kFormatImaAdpcm = 0x0011;
struct DecodedMedia
{
    std::vector<int16_t> samples;   // interleaved
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
};
// A whole media (RIFF WAVE of a compressed format, or an Ogg Vorbis stream) to PCM; on failure the
// reason for the log. 7 for a header or stream that does not read, 2 for a format without decoder.
AKRESULT DecodeMediaToPcm(const uint8_t* media, uint32_t size, DecodedMedia& out, std::string& error);
} // namespace AK
