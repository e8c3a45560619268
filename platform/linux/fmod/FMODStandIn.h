// The Linux stand-in for the sound kit (engine/audio/fmod/FMODApi.h): a small software mixer that
// really mixes float32 blocks. Headless, System::update mixes exactly the frames that one host
// clock step holds (rate / fps with a fractional carry) on the calling thread and delivers every
// callback there; no thread of its own, nothing sleeps. Outputs: no-sound, a capture buffer that
// tests read (the headless default), and a WAV writer; a live output of the host's hears the mix
// beside them.
//
// What the host and tests set, and the objects behind the kit's interfaces, are declared here.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "engine/audio/fmod/FMODApi.h"
#include "platform/linux/fmod/MixLimiter.h"

namespace fmodstandin
{
// The software mixer's widest input: a sound of more channels cannot be mixed.
constexpr int kMaxInputChannels = 8;

class Output;

// What the host chooses before the engine creates its system; read when a system is created and
// when its output is set up.
struct HostSettings
{
    // Headless mixing: each update mixes rate / fps frames (carry kept). 0: real time.
    uint32_t fixedStepFPS = 60;
    // When set, asked at every update instead (the host clock's current step rate).
    uint32_t (*stepFPS)() = nullptr;
    // When set, the host clock's stepped time: each update mixes the frames that time advanced
    // since the kit started, so updates outside the frame loop (start-up, shut-down) mix nothing.
    uint64_t (*stepNanoseconds)() = nullptr;
    // The auto-detected output: a WAV file when a path is given, else the capture buffer.
    std::string wavPath;
    // Set by the WAV writer when opening, writing or closing its file fails (the system's reason,
    // the first failure only); it writes nothing more then. The host reports it and clears it.
    std::string wavError;
    // Set by the WAV writer once it has opened its file; the host clears it.
    bool wavOpened = false;
    // The capture output's drivers (tests set 0 to see the engine fall back to no-sound).
    int32_t driverCount = 1;
    int32_t driverRate = 48000;
    FMOD_SPEAKERMODE driverSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    // Frames the capture output keeps (the newest); 0 keeps nothing.
    size_t captureLimitFrames = 48000 * 10;
    // When set, a live output (the host's sound device) made when a system starts: it is opened
    // with the mix's rate and channels and hears every mixed block beside the output above. One
    // that fails to open is left out; it says why itself.
    std::function<std::unique_ptr<Output>()> makeLiveOutput;
    // When set, another sound kit of the host adds its voices into every mixed block (interleaved
    // floats at the mix's rate and channels) before the block reaches the outputs.
    void (*mixOtherKit)(float* block, uint32_t frames, int channels, int rate) = nullptr;
};
HostSettings& GetHostSettings();
void ResetHostSettings();

// Tests: the next `times` calls of a kit operation (named "Class::method", e.g.
// "Channel::setPosition") answer `result` without acting.
void InjectResult(const char* call, FMOD_RESULT result, int times = 1);
void ClearInjectedResults();
// Tests: every kit call by name, in order, while a trace is set (null stops it).
void SetCallTrace(std::vector<std::string>* trace);

class SystemImpl;
class SoundImpl;
class ChannelImpl;
class GroupImpl;
class DSPImpl;

// A block of memory through the kit's memory hooks when installed (else the C heap).
class KitBuffer
{
public:
    KitBuffer() = default;
    ~KitBuffer() { Free(); }
    KitBuffer(const KitBuffer&) = delete;
    KitBuffer& operator=(const KitBuffer&) = delete;
    bool Allocate(size_t floats, FMOD_MEMORY_TYPE type);
    void Free();
    float* data() const { return m_Data; }
    size_t size() const { return m_Size; }

private:
    float* m_Data = nullptr;
    size_t m_Size = 0;
    FMOD_MEMORY_TYPE m_Type = FMOD_MEMORY_NORMAL;
    FMOD_MEMORY_FREECALLBACK m_FreeHook = nullptr;   // the hooks may change while a block lives
};

class DSPConnectionImpl final : public FMOD::DSPConnection
{
public:
    DSPImpl* input = nullptr;
    DSPImpl* output = nullptr;
    float mix = 1.0f;

    FMOD_RESULT getInput(FMOD::DSP** dsp) override;
    FMOD_RESULT getOutput(FMOD::DSP** dsp) override;
    FMOD_RESULT setMix(float volume) override;
    FMOD_RESULT getMix(float* volume) override;
};

enum class DSPKind
{
    Mixer,      // sums its inputs
    Custom,     // sums its inputs, then the description's read callback
    GroupHead,  // a channel group's head: sums, then the group's volume and mute
    GroupMix,   // where a group's channels and child groups meet
    Reverb,     // the system's "SFX Reverb" unit
};

class DSPImpl final : public FMOD::DSP
{
public:
    DSPImpl(SystemImpl& system, DSPKind kind, const char* name);
    ~DSPImpl();

    FMOD_RESULT release() override;
    FMOD_RESULT getSystemObject(FMOD::System** system) override;
    FMOD_RESULT addInput(FMOD::DSP* target, FMOD::DSPConnection** connection) override;
    FMOD_RESULT disconnectFrom(FMOD::DSP* target) override;
    FMOD_RESULT disconnectAll(bool inputs, bool outputs) override;
    FMOD_RESULT remove() override;
    FMOD_RESULT getNumInputs(int* count) override;
    FMOD_RESULT getNumOutputs(int* count) override;
    FMOD_RESULT getInput(int index, FMOD::DSP** input, FMOD::DSPConnection** connection) override;
    FMOD_RESULT getOutput(int index, FMOD::DSP** output, FMOD::DSPConnection** connection) override;
    FMOD_RESULT setActive(bool value) override;
    FMOD_RESULT getActive(bool* value) override;
    FMOD_RESULT setBypass(bool value) override;
    FMOD_RESULT getBypass(bool* value) override;
    FMOD_RESULT reset() override;
    FMOD_RESULT setParameter(int index, float value) override;
    FMOD_RESULT getParameter(int index, float* value, char* valuestr, int valuestrlen) override;
    FMOD_RESULT getNumParameters(int* count) override;
    FMOD_RESULT getParameterInfo(int index, char* name, char* label, char* description, int descriptionlen, float* min, float* max) override;
    FMOD_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight) override;
    FMOD_RESULT getType(FMOD_DSP_TYPE* type) override;
    FMOD_RESULT setUserData(void* value) override;
    FMOD_RESULT getUserData(void** value) override;

    // Connects without checks; the connection is owned by the output side.
    DSPConnectionImpl* Connect(DSPImpl& input);
    void Disconnect(DSPImpl& input);
    // The unit's output for the current block (computed once a block).
    const float* Process(uint32_t frames, int channels, uint64_t block);

    SystemImpl& system;
    DSPKind kind;
    char name[32] = {};
    FMOD_DSP_DESCRIPTION description{};
    FMOD_DSP_STATE state{};
    std::vector<float> parameters;
    std::vector<DSPConnectionImpl*> inputs;    // owned
    std::vector<DSPConnectionImpl*> outputs;
    GroupImpl* group = nullptr;                // GroupHead, GroupMix: the group
    bool bypass = false;
    bool active = true;
    void* userData = nullptr;
    std::vector<float> buffer;
    std::vector<float> scratch;
    uint64_t processedBlock = UINT64_MAX;
};

class GroupImpl final : public FMOD::ChannelGroup
{
public:
    GroupImpl(SystemImpl& system, const char* name);
    ~GroupImpl();

    FMOD_RESULT release() override;
    FMOD_RESULT setVolume(float value) override;
    FMOD_RESULT getVolume(float* value) override;
    FMOD_RESULT setPitch(float value) override;
    FMOD_RESULT getPitch(float* value) override;
    FMOD_RESULT setPaused(bool value) override;
    FMOD_RESULT getPaused(bool* value) override;
    FMOD_RESULT setMute(bool value) override;
    FMOD_RESULT getMute(bool* value) override;
    FMOD_RESULT stop() override;
    FMOD_RESULT addGroup(FMOD::ChannelGroup* child) override;
    FMOD_RESULT getNumGroups(int* count) override;
    FMOD_RESULT getGroup(int index, FMOD::ChannelGroup** child) override;
    FMOD_RESULT getParentGroup(FMOD::ChannelGroup** parentGroup) override;
    FMOD_RESULT getDSPHead(FMOD::DSP** dsp) override;
    FMOD_RESULT addDSP(FMOD::DSP* dsp, FMOD::DSPConnection** connection) override;
    FMOD_RESULT getName(char* text, int length) override;
    FMOD_RESULT getNumChannels(int* count) override;
    FMOD_RESULT setUserData(void* value) override;
    FMOD_RESULT getUserData(void** value) override;
    FMOD_RESULT setAudibilityFactor(float factor) override;

    // Volume of the group's head and every group above it, pitch and pause likewise.
    float EffectivePitch() const;
    bool EffectivePaused() const;
    void Detach();

    SystemImpl& system;
    std::string name;
    std::unique_ptr<DSPImpl> head;
    std::unique_ptr<DSPImpl> mix;
    GroupImpl* parent = nullptr;
    std::vector<GroupImpl*> children;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
    bool mute = false;
    void* userData = nullptr;
    float audibilityFactor = 1.0f;   // kept for the tests; voices are never virtualised by it
};

struct SyncPoint
{
    uint32_t frame;
    std::string name;
};

// Where a sound's samples come from: a decoded block, or a codec or read callback for streams.
struct CodecHost;

class SoundImpl final : public FMOD::Sound
{
public:
    explicit SoundImpl(SystemImpl& system);
    ~SoundImpl();

    FMOD_RESULT release() override;
    FMOD_RESULT getSystemObject(FMOD::System** system) override;
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT unit) override;
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority) override;
    FMOD_RESULT setDefaults(float frequency, float volume, float pan, int priority) override;
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits) override;
    FMOD_RESULT getNumSubSounds(int* count) override;
    FMOD_RESULT getSubSound(int index, FMOD::Sound** subsound) override;
    FMOD_RESULT getName(char* text, int length) override;
    FMOD_RESULT getOpenState(FMOD_OPENSTATE* state, unsigned int* percentbuffered, bool* starving, bool* diskbusy) override;
    FMOD_RESULT setMode(FMOD_MODE value) override;
    FMOD_RESULT getMode(FMOD_MODE* value) override;
    FMOD_RESULT setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit) override;
    FMOD_RESULT getLoopPoints(unsigned int* start, FMOD_TIMEUNIT startUnit, unsigned int* end, FMOD_TIMEUNIT endUnit) override;
    FMOD_RESULT getNumSyncPoints(int* count) override;
    FMOD_RESULT getSyncPointInfo(int index, char* text, int length, unsigned int* offset, FMOD_TIMEUNIT unit) override;
    FMOD_RESULT addSyncPoint(unsigned int offset, FMOD_TIMEUNIT unit, const char* text, int* index) override;
    FMOD_RESULT setUserData(void* value) override;
    FMOD_RESULT getUserData(void** value) override;

    // Sample `frame` of channel `channel`, as float; 0 past the end. Streams read ahead as asked.
    float Sample(uint64_t frame, int channel);
    // Streams: start reading again from a frame.
    FMOD_RESULT Seek(uint32_t frame);
    bool IsStream() const { return (mode & FMOD_CREATESTREAM) != 0; }
    uint32_t ToFrames(unsigned int value, FMOD_TIMEUNIT unit) const;
    unsigned int FromFrames(uint64_t frames, FMOD_TIMEUNIT unit) const;

    SystemImpl& system;
    SoundImpl* parentSound = nullptr;
    std::vector<std::unique_ptr<SoundImpl>> subsounds;
    int32_t subsoundIndex = -1;
    std::string name;
    FMOD_MODE mode = 0;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int32_t channels = 1;
    float frequency = 44100.0f;
    float defaultVolume = 1.0f;
    float defaultPan = 0.0f;
    int32_t defaultPriority = 128;
    uint32_t lengthFrames = 0;          // UINT32_MAX: endless
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;               // last frame of the loop (inclusive)
    std::vector<SyncPoint> syncPoints;
    FMOD_OPENSTATE openState = FMOD_OPENSTATE_READY;
    void* userData = nullptr;
    KitBuffer samples;                  // decoded sounds: interleaved float
    std::shared_ptr<CodecHost> codec;   // streams and sounds that still read
    // Streams: a window of decoded frames [streamStart, streamStart + streamFrames).
    std::vector<float> streamWindow;
    uint64_t streamStart = 0;
    uint64_t streamFrames = 0;
    uint64_t streamNext = 0;            // the frame the source delivers next
    bool streamEnded = false;
    uint32_t decodeBufferFrames = 16384 / 4;
    FMOD_SOUND_PCMREADCALLBACK pcmRead = nullptr;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmSetPosition = nullptr;
    FMOD_SOUND_FORMAT userFormat = FMOD_SOUND_FORMAT_PCM16;
    ChannelImpl* streamChannel = nullptr; // a stream plays on one channel at a time
};

class ChannelImpl final : public FMOD::Channel
{
public:
    explicit ChannelImpl(SystemImpl& system) : system(system) {}

    FMOD_RESULT stop() override;
    FMOD_RESULT setPaused(bool value) override;
    FMOD_RESULT getPaused(bool* value) override;
    FMOD_RESULT setVolume(float value) override;
    FMOD_RESULT getVolume(float* value) override;
    FMOD_RESULT setFrequency(float value) override;
    FMOD_RESULT getFrequency(float* value) override;
    FMOD_RESULT setPan(float value) override;
    FMOD_RESULT setMute(bool value) override;
    FMOD_RESULT getMute(bool* value) override;
    FMOD_RESULT setPriority(int value) override;
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo) override;
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo) override;
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties) override;
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties) override;
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group) override;
    FMOD_RESULT getChannelGroup(FMOD::ChannelGroup** group) override;
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK value) override;
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel) override;
    FMOD_RESULT set3DMinMaxDistance(float minimum, float maximum) override;
    FMOD_RESULT set3DPanLevel(float value) override;
    FMOD_RESULT set3DSpread(float value) override;
    FMOD_RESULT isPlaying(bool* value) override;
    FMOD_RESULT isVirtual(bool* value) override;
    FMOD_RESULT getCurrentSound(FMOD::Sound** value) override;
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT unit) override;
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT unit) override;
    FMOD_RESULT addDSP(FMOD::DSP* dsp, FMOD::DSPConnection** connection) override;
    FMOD_RESULT setMode(FMOD_MODE value) override;
    FMOD_RESULT getMode(FMOD_MODE* value) override;
    FMOD_RESULT setUserData(void* value) override;
    FMOD_RESULT getUserData(void** value) override;

    void Start(SoundImpl* sound, DSPImpl* dsp, GroupImpl* group, bool paused, uint64_t order);
    // Mixes the block [clock, clock + frames) into `out` (channels wide); advances the voice.
    void Render(float* out, uint32_t frames, int outChannels, uint64_t clock);
    // Ends the voice: the end callback, then the slot is free again.
    void Finish();

    SystemImpl& system;
    bool inUse = false;
    bool isVirtualVoice = false;
    bool ended = false;                 // reached its end during a mix; finished after it
    uint64_t order = 0;
    SoundImpl* sound = nullptr;
    DSPImpl* dspSource = nullptr;       // playDSP: the unit whose output plays
    GroupImpl* group = nullptr;
    std::vector<DSPImpl*> effects;
    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 48000.0f;
    float pan = 0.0f;
    int32_t priority = 128;
    FMOD_MODE mode = 0;
    uint64_t position = 0;              // 32.32 fixed-point frames
    uint64_t delays[FMOD_DELAYTYPE_MAX] = {};
    FMOD_REVERB_CHANNELPROPERTIES reverb{};
    FMOD_VECTOR pos3D{}, vel3D{};
    float minDistance = 1.0f, maxDistance = 10000.0f, panLevel3D = 1.0f, spread3D = 0.0f;
    FMOD_CHANNEL_CALLBACK callback = nullptr;
    void* userData = nullptr;
    std::vector<uint32_t> pendingSyncPoints;
    std::vector<float> scratch;
};

class ReverbImpl final : public FMOD::Reverb
{
public:
    explicit ReverbImpl(SystemImpl& system) : system(system) {}
    FMOD_RESULT release() override;
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float minimum, float maximum) override;
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* value) override;
    FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* value) override;
    FMOD_RESULT setActive(bool value) override;
    FMOD_RESULT getActive(bool* value) override;

    SystemImpl& system;
    FMOD_VECTOR position{};
    float minDistance = 0.0f, maxDistance = 0.0f;
    FMOD_REVERB_PROPERTIES properties{};
    bool active = false;
};

// An output: where mixed blocks go.
class Output
{
public:
    virtual ~Output() = default;
    virtual FMOD_RESULT Open(int rate, int channels) = 0;
    virtual void Write(const float* frames, uint32_t count, int channels) = 0;
    virtual void Close() = 0;
};
std::unique_ptr<Output> MakeNoSoundOutput();
std::unique_ptr<Output> MakeCaptureOutput(std::vector<float>& capture, size_t limitFrames);
std::unique_ptr<Output> MakeWavOutput(const std::string& path);

// A non-blocking open waiting for the next update.
struct PendingOpen
{
    SoundImpl* sound;
    std::string name;
    const char* data;   // memory opens: the caller's block
    FMOD_MODE mode;
    FMOD_CREATESOUNDEXINFO exinfo;
    bool hasExinfo;
};

struct RegisteredOutput
{
    FMOD_OUTPUT_DESCRIPTION description;
};
struct OutputRecorder
{
    FMOD_OUTPUT_STATE state{};
    FMOD_OUTPUT_DESCRIPTION description{};
};

// The decoders that compressed samples of one codec share (kind 1 MPEG, 2 IMA ADPCM, 6 Vorbis):
// made once per system, when the first such sample is created, and kept with it.
struct DecoderPool
{
    int32_t kind = 0;
    uint32_t blockSamples = 0;
    int32_t decoders = 0;
};

class SystemImpl final : public FMOD::System
{
public:
    SystemImpl();
    ~SystemImpl();

    FMOD_RESULT release() override;
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output) override;
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output) override;
    FMOD_RESULT getNumDrivers(int* count) override;
    FMOD_RESULT getDriverInfo(int id, char* text, int length, FMOD_GUID* guid) override;
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* rate, FMOD_SPEAKERMODE* speakerMode) override;
    FMOD_RESULT setDriver(int id) override;
    FMOD_RESULT getDriver(int* id) override;
    FMOD_RESULT setSoftwareChannels(int count) override;
    FMOD_RESULT getSoftwareChannels(int* count) override;
    FMOD_RESULT setSoftwareFormat(int rate, FMOD_SOUND_FORMAT format, int outputChannels, int maxInputChannels, FMOD_DSP_RESAMPLER resampler) override;
    FMOD_RESULT getSoftwareFormat(int* rate, FMOD_SOUND_FORMAT* format, int* outputChannels, int* maxInputChannels, FMOD_DSP_RESAMPLER* resampler, int* bits) override;
    FMOD_RESULT setDSPBufferSize(unsigned int length, int count) override;
    FMOD_RESULT getDSPBufferSize(unsigned int* length, int* count) override;
    FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close, FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek,
                              void* asyncRead, void* asyncCancel, int blockAlign) override;
    FMOD_RESULT setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings) override;
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE value) override;
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* value) override;
    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK value) override;
    FMOD_RESULT registerCodec(FMOD_CODEC_DESCRIPTION* description, unsigned int* handle, unsigned int priority) override;
    FMOD_RESULT registerOutput(FMOD_OUTPUT_DESCRIPTION* description, unsigned int* handle) override;
    FMOD_RESULT createOutputRecorder(unsigned int handle, void** recorder, int* channels) override;
    FMOD_RESULT releaseOutputRecorder(void* recorder) override;
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData) override;
    FMOD_RESULT close() override;
    FMOD_RESULT update() override;
    FMOD_RESULT set3DSettings(float doppler, float distanceFactor, float rolloff) override;
    FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK value) override;
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward, const FMOD_VECTOR* up) override;
    FMOD_RESULT setStreamBufferSize(unsigned int size, FMOD_TIMEUNIT unit) override;
    FMOD_RESULT getVersion(unsigned int* version) override;
    FMOD_RESULT getDSPClock(unsigned int* hi, unsigned int* lo) override;
    FMOD_RESULT getChannelsPlaying(int* count) override;
    FMOD_RESULT createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, FMOD::Sound** sound) override;
    FMOD_RESULT createStream(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, FMOD::Sound** sound) override;
    FMOD_RESULT createDSP(FMOD_DSP_DESCRIPTION* description, FMOD::DSP** dsp) override;
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, FMOD::DSP** dsp) override;
    FMOD_RESULT createChannelGroup(const char* name, FMOD::ChannelGroup** group) override;
    FMOD_RESULT createReverb(FMOD::Reverb** reverb) override;
    FMOD_RESULT playSound(FMOD_CHANNELINDEX id, FMOD::Sound* sound, bool paused, FMOD::Channel** channel) override;
    FMOD_RESULT playDSP(FMOD_CHANNELINDEX id, FMOD::DSP* dsp, bool paused, FMOD::Channel** channel) override;
    FMOD_RESULT getMasterChannelGroup(FMOD::ChannelGroup** group) override;
    FMOD_RESULT getDSPHead(FMOD::DSP** dsp) override;
    FMOD_RESULT setUserData(void* value) override;
    FMOD_RESULT getUserData(void** value) override;

    // Mixes exactly `frames` frames (in blocks of at most the DSP buffer length) and hands them to
    // the output; then delivers the channel callbacks. Tests may call it directly.
    void Mix(uint32_t frames);
    // Tests and hosts: the device list changed (the system callback runs at the next update).
    void SimulateDeviceListChanged() { m_DeviceListChanged = true; }
    int OutputChannels() const;
    FMOD_RESULT OpenSound(SoundImpl& sound, const char* nameOrData, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo);
    const std::vector<FMOD_CODEC_DESCRIPTION>& Codecs() const { return m_Codecs; }
    bool HasFileSystem() const { return m_FileOpen != nullptr; }
    // The pool of a codec kind, made with `maxDecoders` decoders (32 when 0) unless there is one.
    const DecoderPool& MakeDecoderPool(int32_t kind, uint32_t blockSamples, int32_t maxDecoders);
    const std::vector<DecoderPool>& DecoderPools() const { return m_DecoderPools; }

    HostSettings host;
    bool initialized = false;
    FMOD_OUTPUTTYPE outputType = FMOD_OUTPUTTYPE_AUTODETECT;
    int32_t driver = 0;
    int32_t sampleRate = 48000;
    FMOD_SOUND_FORMAT softwareFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    uint32_t bufferLength = 1024;
    int32_t bufferCount = 4;
    int32_t softwareChannels = 32;
    int32_t maxChannels = 0;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    FMOD_ADVANCEDSETTINGS advanced{};
    FMOD_SYSTEM_CALLBACK systemCallback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK rolloffCallback = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    FMOD_VECTOR listenerPos{}, listenerVel{}, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
    unsigned int streamBufferSize = 16384;
    uint64_t dspClock = 0;
    uint64_t blockCounter = 0;
    void* userData = nullptr;
    FMOD_FILE_OPENCALLBACK m_FileOpen = nullptr;
    FMOD_FILE_CLOSECALLBACK m_FileClose = nullptr;
    FMOD_FILE_READCALLBACK m_FileRead = nullptr;
    FMOD_FILE_SEEKCALLBACK m_FileSeek = nullptr;
    std::unique_ptr<GroupImpl> master;
    std::unique_ptr<DSPImpl> soundcard;
    std::unique_ptr<DSPImpl> sfxReverb;
    std::vector<std::unique_ptr<ChannelImpl>> channels;
    std::vector<SoundImpl*> sounds;         // live top-level sounds
    std::vector<GroupImpl*> groups;         // live created groups
    std::vector<DSPImpl*> dsps;             // live DSP units
    std::vector<float> capture;             // the capture output's frames, interleaved
    uint64_t framesMixed = 0;
    std::vector<PendingOpen> pendingOpens;
    // The phone's audio-session request passed to init (category, speaker and mixing bytes); kept,
    // with no effect on Linux.
    uint8_t sessionData[8] = {};

private:
    FMOD_OUTPUTTYPE ResolvedOutput() const;
    void NotifyDeviceChanges();
    void FinishPendingOpens();
    uint32_t FramesForUpdate();

    std::vector<FMOD_CODEC_DESCRIPTION> m_Codecs;
    std::vector<DecoderPool> m_DecoderPools;
    std::vector<RegisteredOutput> m_RegisteredOutputs;
    std::vector<std::unique_ptr<OutputRecorder>> m_Recorders;
    std::unique_ptr<Output> m_Output;
    std::unique_ptr<Output> m_LiveOutput;
    std::vector<float> m_KitBlock;          // the mix with the other kit's voices added
    MixLimiter m_Limiter;                   // then kept under full scale
    uint64_t m_StepCarry = 0;
    bool m_HasStepBase = false;
    uint64_t m_StepBaseNanoseconds = 0;
    uint64_t m_StepFramesMixed = 0;
    uint64_t m_LastRealNanoseconds = 0;
    uint64_t m_ChannelOrder = 0;
    bool m_DeviceListChanged = false;

    friend class SoundImpl;
};

SystemImpl& AsImpl(FMOD::System* system);
ChannelImpl& AsImpl(FMOD::Channel* channel);
SoundImpl& AsImpl(FMOD::Sound* sound);
DSPImpl& AsImpl(FMOD::DSP* dsp);
GroupImpl& AsImpl(FMOD::ChannelGroup* group);

// Checks an injected result and records the call in the trace.
FMOD_RESULT EnterCall(const char* call);

// The kit's one global lock (recursive): shared sample banks and Vorbis setups.
std::recursive_mutex& GlobalLock();

// The built-in codecs: RIFF WAV (PCM 8/16/24/32, float, IMA ADPCM) and raw data.
const FMOD_CODEC_DESCRIPTION& GetWavCodec();
const FMOD_CODEC_DESCRIPTION& GetRawCodec();
// Ogg Vorbis files, decoded through libvorbisfile into 16-bit PCM.
const FMOD_CODEC_DESCRIPTION& GetOggVorbisCodec();
// Tracker modules (IT, MOD, S3M, XM), rendered once through by libopenmpt as 16-bit stereo; one
// description per type, each opening its own type only.
const FMOD_CODEC_DESCRIPTION& GetTrackerCodec(FMOD_SOUND_TYPE type);
// One IMA ADPCM block of `channels` interleaved channels (4-byte header per channel, then
// nibbles in 4-byte groups per channel, as in WAV); writes framesPerBlock frames of PCM16.
bool DecodeImaAdpcmBlock(const uint8_t* block, size_t blockBytes, int channels, int16_t* out, uint32_t framesPerBlock);
} // namespace fmodstandin

#define FMOD_STANDIN_ENTER(call)                                    \
    do                                                              \
    {                                                               \
        FMOD_RESULT injected_ = ::fmodstandin::EnterCall(call);     \
        if (injected_ != FMOD_OK)                                   \
            return injected_;                                       \
    } while (0)
