#include <algorithm>
#include <cstring>
#include <ctime>
#include "platform/linux/fmod/FMODStandIn.h"

namespace fmodstandin
{
namespace
{
constexpr unsigned int kKitVersion = 0x00044400;

#define SYSTEM_NEEDS_INIT()                 \
    if (!initialized)                       \
        return FMOD_ERR_UNINITIALIZED

int ChannelsOfSpeakerMode(FMOD_SPEAKERMODE mode)
{
    switch (mode)
    {
    case FMOD_SPEAKERMODE_MONO: return 1;
    case FMOD_SPEAKERMODE_QUAD: return 4;
    case FMOD_SPEAKERMODE_SURROUND: return 5;
    case FMOD_SPEAKERMODE_5POINT1: return 6;
    case FMOD_SPEAKERMODE_7POINT1: return 8;
    default: return 2;
    }
}

uint64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}
} // namespace

SystemImpl::SystemImpl() : host(GetHostSettings())
{
    advanced.cbsize = sizeof(FMOD_ADVANCEDSETTINGS);
}

SystemImpl::~SystemImpl()
{
    close();
    pendingOpens.clear();
    std::vector<SoundImpl*> liveSounds = sounds;
    for (SoundImpl* sound : liveSounds)
        delete sound;
    std::vector<GroupImpl*> liveGroups = groups;
    for (GroupImpl* group : liveGroups)
        delete group;
    std::vector<DSPImpl*> liveUnits = dsps;
    for (DSPImpl* unit : liveUnits)
        delete unit;
}

int SystemImpl::OutputChannels() const
{
    return ChannelsOfSpeakerMode(speakerMode);
}

FMOD_OUTPUTTYPE SystemImpl::ResolvedOutput() const
{
    if (outputType != FMOD_OUTPUTTYPE_AUTODETECT)
        return outputType;
    return host.wavPath.empty() ? FMOD_OUTPUTTYPE_MEMORY : FMOD_OUTPUTTYPE_WAVWRITER;
}

FMOD_RESULT SystemImpl::release()
{
    FMOD_STANDIN_ENTER("System::release");
    delete this;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setOutput(FMOD_OUTPUTTYPE output)
{
    FMOD_STANDIN_ENTER("System::setOutput");
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    switch (output)
    {
    case FMOD_OUTPUTTYPE_AUTODETECT:
    case FMOD_OUTPUTTYPE_NOSOUND:
    case FMOD_OUTPUTTYPE_WAVWRITER:
    case FMOD_OUTPUTTYPE_MEMORY:
        outputType = output;
        driver = 0;
        return FMOD_OK;
    case FMOD_OUTPUTTYPE_ALSA:
        // This build plays nothing through ALSA.
        return FMOD_ERR_PLUGIN_MISSING;
    default:
        return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT SystemImpl::getOutput(FMOD_OUTPUTTYPE* output)
{
    FMOD_STANDIN_ENTER("System::getOutput");
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = ResolvedOutput();
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getNumDrivers(int* count)
{
    FMOD_STANDIN_ENTER("System::getNumDrivers");
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    switch (ResolvedOutput())
    {
    case FMOD_OUTPUTTYPE_MEMORY: *count = std::max(host.driverCount, 0); break;
    case FMOD_OUTPUTTYPE_NOSOUND:
    case FMOD_OUTPUTTYPE_WAVWRITER: *count = 1; break;
    default: *count = 0; break;
    }
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getDriverInfo(int id, char* text, int length, FMOD_GUID* guid)
{
    FMOD_STANDIN_ENTER("System::getDriverInfo");
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_OUTPUTTYPE output = ResolvedOutput();
    if (text != nullptr && length > 0)
    {
        const char* label = output == FMOD_OUTPUTTYPE_NOSOUND ? "No sound" : output == FMOD_OUTPUTTYPE_WAVWRITER ? "WAV file" : "Capture";
        snprintf(text, size_t(length), "%s %d", label, id);
    }
    if (guid != nullptr)
    {
        *guid = FMOD_GUID{};
        guid->Data1 = uint32_t(id + 1);
        guid->Data2 = uint16_t(output);
    }
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getDriverCaps(int id, FMOD_CAPS* caps, int* rate, FMOD_SPEAKERMODE* mode)
{
    FMOD_STANDIN_ENTER("System::getDriverCaps");
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count)
        return FMOD_ERR_INVALID_PARAM;
    bool capture = ResolvedOutput() == FMOD_OUTPUTTYPE_MEMORY;
    if (caps != nullptr)
        *caps = 0;
    if (rate != nullptr)
        *rate = capture ? host.driverRate : 48000;
    if (mode != nullptr)
        *mode = capture ? host.driverSpeakerMode : FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setDriver(int id)
{
    FMOD_STANDIN_ENTER("System::setDriver");
    int count = 0;
    getNumDrivers(&count);
    if (id < -1 || id >= count)
        return FMOD_ERR_INVALID_PARAM;
    driver = std::max(id, 0);
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getDriver(int* id)
{
    FMOD_STANDIN_ENTER("System::getDriver");
    if (id == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *id = driver;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setSoftwareChannels(int count)
{
    FMOD_STANDIN_ENTER("System::setSoftwareChannels");
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (count < 0 || count > 4095)
        return FMOD_ERR_INVALID_PARAM;
    softwareChannels = count;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getSoftwareChannels(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = softwareChannels;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setSoftwareFormat(int rate, FMOD_SOUND_FORMAT format, int, int, FMOD_DSP_RESAMPLER resample)
{
    FMOD_STANDIN_ENTER("System::setSoftwareFormat");
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (rate < 8000 || rate > 192000)
        return FMOD_ERR_INVALID_PARAM;
    sampleRate = rate;
    softwareFormat = format;
    resampler = resample;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getSoftwareFormat(int* rate, FMOD_SOUND_FORMAT* format, int* outputChannels, int* maxInputChannels, FMOD_DSP_RESAMPLER* resample, int* bits)
{
    FMOD_STANDIN_ENTER("System::getSoftwareFormat");
    if (rate != nullptr)
        *rate = sampleRate;
    if (format != nullptr)
        *format = softwareFormat;
    if (outputChannels != nullptr)
        *outputChannels = OutputChannels();
    if (maxInputChannels != nullptr)
        *maxInputChannels = kMaxInputChannels;
    if (resample != nullptr)
        *resample = resampler;
    if (bits != nullptr)
        *bits = 32;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setDSPBufferSize(unsigned int length, int count)
{
    FMOD_STANDIN_ENTER("System::setDSPBufferSize");
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (length < 16 || length > 16384 || count < 1)
        return FMOD_ERR_INVALID_PARAM;
    bufferLength = length;
    bufferCount = count;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getDSPBufferSize(unsigned int* length, int* count)
{
    FMOD_STANDIN_ENTER("System::getDSPBufferSize");
    if (length != nullptr)
        *length = bufferLength;
    if (count != nullptr)
        *count = bufferCount;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK closeFile, FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek,
                                      void*, void*, int)
{
    FMOD_STANDIN_ENTER("System::setFileSystem");
    // All four or none.
    bool any = open != nullptr || closeFile != nullptr || read != nullptr || seek != nullptr;
    bool all = open != nullptr && closeFile != nullptr && read != nullptr && seek != nullptr;
    if (any && !all)
        return FMOD_ERR_INVALID_PARAM;
    m_FileOpen = open;
    m_FileClose = closeFile;
    m_FileRead = read;
    m_FileSeek = seek;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings)
{
    FMOD_STANDIN_ENTER("System::setAdvancedSettings");
    if (settings == nullptr || settings->cbsize != int32_t(sizeof(FMOD_ADVANCEDSETTINGS)))
        return FMOD_ERR_INVALID_PARAM;
    advanced = *settings;
    return FMOD_OK;
}

const DecoderPool& SystemImpl::MakeDecoderPool(int32_t kind, uint32_t blockSamples, int32_t maxDecoders)
{
    for (const DecoderPool& pool : m_DecoderPools)
        if (pool.kind == kind)
            return pool;
    m_DecoderPools.push_back({kind, blockSamples, maxDecoders > 0 ? maxDecoders : 32});
    return m_DecoderPools.back();
}

FMOD_RESULT SystemImpl::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    FMOD_STANDIN_ENTER("System::setSpeakerMode");
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (mode < FMOD_SPEAKERMODE_MONO || mode >= FMOD_SPEAKERMODE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    speakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getSpeakerMode(FMOD_SPEAKERMODE* mode)
{
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = speakerMode;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setCallback(FMOD_SYSTEM_CALLBACK value)
{
    FMOD_STANDIN_ENTER("System::setCallback");
    systemCallback = value;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::registerCodec(FMOD_CODEC_DESCRIPTION* description, unsigned int* handle, unsigned int priority)
{
    FMOD_STANDIN_ENTER("System::registerCodec");
    if (description == nullptr || description->open == nullptr || description->read == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Lower priorities are tried first; equal ones in registration order.
    (void)priority;
    m_Codecs.push_back(*description);
    if (handle != nullptr)
        *handle = unsigned(m_Codecs.size());
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::registerOutput(FMOD_OUTPUT_DESCRIPTION* description, unsigned int* handle)
{
    FMOD_STANDIN_ENTER("System::registerOutput");
    if (description == nullptr || handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_RegisteredOutputs.push_back(RegisteredOutput{*description});
    *handle = unsigned(m_RegisteredOutputs.size());
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::createOutputRecorder(unsigned int handle, void** recorder, int* channelCount)
{
    FMOD_STANDIN_ENTER("System::createOutputRecorder");
    if (recorder == nullptr || handle == 0 || handle > m_RegisteredOutputs.size())
        return FMOD_ERR_INVALID_PARAM;
    auto made = std::make_unique<OutputRecorder>();
    made->description = m_RegisteredOutputs[handle - 1].description;
    *recorder = made.get();
    if (channelCount != nullptr)
        *channelCount = OutputChannels();
    m_Recorders.push_back(std::move(made));
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::releaseOutputRecorder(void* recorder)
{
    FMOD_STANDIN_ENTER("System::releaseOutputRecorder");
    for (size_t i = 0; i < m_Recorders.size(); ++i)
        if (m_Recorders[i].get() == recorder)
        {
            if (m_Recorders[i]->description.close != nullptr)
                m_Recorders[i]->description.close(&m_Recorders[i]->state);
            m_Recorders.erase(m_Recorders.begin() + ptrdiff_t(i));
            return FMOD_OK;
        }
    return FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT SystemImpl::init(int maxChannelCount, FMOD_INITFLAGS flags, void* extraDriverData)
{
    FMOD_STANDIN_ENTER("System::init");
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxChannelCount < 1 || maxChannelCount > 4095)
        return FMOD_ERR_INVALID_PARAM;
    int drivers = 0;
    getNumDrivers(&drivers);
    if (drivers < 1)
        return FMOD_ERR_OUTPUT_INIT;
    switch (ResolvedOutput())
    {
    case FMOD_OUTPUTTYPE_NOSOUND: m_Output = MakeNoSoundOutput(); break;
    case FMOD_OUTPUTTYPE_WAVWRITER: m_Output = MakeWavOutput(host.wavPath.empty() ? "fmodoutput.wav" : host.wavPath); break;
    default: m_Output = MakeCaptureOutput(capture, host.captureLimitFrames); break;
    }
    FMOD_RESULT opened = m_Output->Open(sampleRate, OutputChannels());
    if (opened != FMOD_OK)
    {
        m_Output.reset();
        return opened;
    }
    if (host.makeLiveOutput)
    {
        m_LiveOutput = host.makeLiveOutput();
        if (m_LiveOutput != nullptr && m_LiveOutput->Open(sampleRate, OutputChannels()) != FMOD_OK)
            m_LiveOutput.reset();
    }
    if (extraDriverData != nullptr)
        memcpy(sessionData, extraDriverData, sizeof(sessionData));
    maxChannels = maxChannelCount;
    channels.clear();
    for (int i = 0; i < maxChannelCount; ++i)
        channels.push_back(std::make_unique<ChannelImpl>(*this));
    soundcard = std::make_unique<DSPImpl>(*this, DSPKind::Mixer, "FMOD SoundCard Unit");
    sfxReverb = std::make_unique<DSPImpl>(*this, DSPKind::Reverb, "SFX Reverb");
    master = std::make_unique<GroupImpl>(*this, "FMOD master group");
    soundcard->Connect(*master->head);
    soundcard->Connect(*sfxReverb);
    for (auto& recorder : m_Recorders)
    {
        if (recorder->description.init == nullptr)
            continue;
        int rate = sampleRate;
        FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
        recorder->description.init(&recorder->state, 0, flags, &rate, OutputChannels(), &format, int(bufferLength), bufferCount, extraDriverData);
    }
    dspClock = 0;
    framesMixed = 0;
    m_Limiter.Reset(sampleRate);
    m_StepCarry = 0;
    m_HasStepBase = false;
    m_StepFramesMixed = 0;
    m_LastRealNanoseconds = 0;
    initialized = true;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::close()
{
    FMOD_STANDIN_ENTER("System::close");
    if (!initialized)
        return FMOD_OK;
    for (auto& channel : channels)
        channel->Finish();
    if (m_Output != nullptr)
        m_Output->Close();
    m_Output.reset();
    if (m_LiveOutput != nullptr)
        m_LiveOutput->Close();
    m_LiveOutput.reset();
    for (GroupImpl* group : groups)
        if (group->parent == master.get())
            group->Detach();
    master.reset();
    sfxReverb.reset();
    soundcard.reset();
    channels.clear();
    initialized = false;
    return FMOD_OK;
}

uint32_t SystemImpl::FramesForUpdate()
{
    if (host.stepNanoseconds != nullptr)
    {
        uint64_t now = host.stepNanoseconds();
        if (!m_HasStepBase)
        {
            m_HasStepBase = true;
            m_StepBaseNanoseconds = now;
        }
        uint64_t elapsed = now > m_StepBaseNanoseconds ? now - m_StepBaseNanoseconds : 0;
        uint64_t target = uint64_t((unsigned __int128)elapsed * uint64_t(sampleRate) / 1000000000u);
        uint64_t frames = target > m_StepFramesMixed ? target - m_StepFramesMixed : 0;
        m_StepFramesMixed = std::max(m_StepFramesMixed, target);
        return uint32_t(std::min<uint64_t>(frames, UINT32_MAX));
    }
    uint32_t fps = host.stepFPS != nullptr ? host.stepFPS() : host.fixedStepFPS;
    if (fps != 0)
    {
        m_StepCarry += uint64_t(sampleRate);
        uint64_t frames = m_StepCarry / fps;
        m_StepCarry %= fps;
        return uint32_t(frames);
    }
    uint64_t now = MonotonicNanoseconds();
    if (m_LastRealNanoseconds == 0)
    {
        m_LastRealNanoseconds = now;
        return 0;
    }
    uint64_t elapsed = std::min<uint64_t>(now - m_LastRealNanoseconds, 1000000000ull);
    m_LastRealNanoseconds = now;
    m_StepCarry += elapsed * uint64_t(sampleRate);
    uint64_t frames = m_StepCarry / 1000000000ull;
    m_StepCarry %= 1000000000ull;
    return uint32_t(frames);
}

void SystemImpl::FinishPendingOpens()
{
    std::vector<PendingOpen> opens;
    opens.swap(pendingOpens);
    for (PendingOpen& open : opens)
    {
        FMOD_RESULT result = OpenSound(*open.sound, open.data != nullptr ? open.data : open.name.c_str(), open.mode & ~FMOD_NONBLOCKING, open.hasExinfo ? &open.exinfo : nullptr);
        open.sound->openState = result == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR;
        if (open.hasExinfo && open.exinfo.nonblockcallback != nullptr)
            open.exinfo.nonblockcallback(open.sound, result);
    }
}

void SystemImpl::NotifyDeviceChanges()
{
    if (!m_DeviceListChanged)
        return;
    m_DeviceListChanged = false;
    if (systemCallback != nullptr)
        systemCallback(this, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
}

void SystemImpl::Mix(uint32_t frames)
{
    if (!initialized)
        return;
    int outChannels = OutputChannels();
    std::vector<ChannelImpl*> active;
    while (frames > 0)
    {
        uint32_t count = std::min(frames, bufferLength);
        ++blockCounter;
        // The voices that really mix: the first ones by priority, then by start order.
        active.clear();
        for (auto& channel : channels)
            if (channel->inUse)
                active.push_back(channel.get());
        std::stable_sort(active.begin(), active.end(), [](const ChannelImpl* a, const ChannelImpl* b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
        int real = 0;
        for (ChannelImpl* channel : active)
        {
            channel->isVirtualVoice = real >= softwareChannels;
            if (!channel->isVirtualVoice)
                ++real;
            channel->scratch.assign(size_t(count) * size_t(outChannels), 0.0f);
            channel->Render(channel->scratch.data(), count, outChannels, dspClock);
        }
        const float* processed = soundcard->Process(count, outChannels, blockCounter);
        m_KitBlock.assign(processed, processed + size_t(count) * size_t(outChannels));
        if (host.mixOtherKit != nullptr)
            host.mixOtherKit(m_KitBlock.data(), count, outChannels, sampleRate);
        m_Limiter.Process(m_KitBlock.data(), count, outChannels);
        const float* mixed = m_KitBlock.data();
        if (m_Output != nullptr)
            m_Output->Write(mixed, count, outChannels);
        if (m_LiveOutput != nullptr)
            m_LiveOutput->Write(mixed, count, outChannels);
        dspClock += count;
        framesMixed += count;
        frames -= count;
        for (ChannelImpl* channel : active)
        {
            if (!channel->inUse)
                continue;
            std::vector<uint32_t> syncPoints;
            syncPoints.swap(channel->pendingSyncPoints);
            for (uint32_t index : syncPoints)
                if (channel->inUse && channel->callback != nullptr)
                    channel->callback(channel, FMOD_CHANNEL_CALLBACKTYPE_SYNCPOINT, reinterpret_cast<void*>(uintptr_t(index)), nullptr);
            if (channel->inUse && channel->ended)
                channel->Finish();
        }
    }
}

FMOD_RESULT SystemImpl::update()
{
    FMOD_STANDIN_ENTER("System::update");
    SYSTEM_NEEDS_INIT();
    FinishPendingOpens();
    NotifyDeviceChanges();
    Mix(FramesForUpdate());
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::set3DSettings(float doppler, float distance, float rolloff)
{
    FMOD_STANDIN_ENTER("System::set3DSettings");
    dopplerScale = doppler;
    distanceFactor = distance;
    rolloffScale = rolloff;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK value)
{
    FMOD_STANDIN_ENTER("System::set3DRolloffCallback");
    rolloffCallback = value;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    FMOD_STANDIN_ENTER("System::set3DListenerAttributes");
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (pos != nullptr)
        listenerPos = *pos;
    if (vel != nullptr)
        listenerVel = *vel;
    if (forward != nullptr)
        listenerForward = *forward;
    if (up != nullptr)
        listenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setStreamBufferSize(unsigned int size, FMOD_TIMEUNIT unit)
{
    FMOD_STANDIN_ENTER("System::setStreamBufferSize");
    if (size == 0 || (unit != FMOD_TIMEUNIT_RAWBYTES && unit != FMOD_TIMEUNIT_MS && unit != FMOD_TIMEUNIT_PCM && unit != FMOD_TIMEUNIT_PCMBYTES))
        return FMOD_ERR_INVALID_PARAM;
    streamBufferSize = size;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getVersion(unsigned int* version)
{
    FMOD_STANDIN_ENTER("System::getVersion");
    if (version == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *version = kKitVersion;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    FMOD_STANDIN_ENTER("System::getDSPClock");
    if (hi != nullptr)
        *hi = unsigned(dspClock >> 32);
    if (lo != nullptr)
        *lo = unsigned(dspClock);
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getChannelsPlaying(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    int n = 0;
    for (auto& channel : channels)
        n += channel->inUse ? 1 : 0;
    *count = n;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, FMOD::Sound** sound)
{
    FMOD_STANDIN_ENTER("System::createSound");
    SYSTEM_NEEDS_INIT();
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (exinfo != nullptr && exinfo->cbsize != int32_t(sizeof(FMOD_CREATESOUNDEXINFO)))
        return FMOD_ERR_INVALID_PARAM;
    if (nameOrData == nullptr && (mode & FMOD_OPENUSER) == 0)
        return FMOD_ERR_INVALID_PARAM;
    SoundImpl* made = new SoundImpl(*this);
    if ((mode & FMOD_NONBLOCKING) != 0)
    {
        bool memory = (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0;
        PendingOpen open{made, memory || nameOrData == nullptr ? std::string() : std::string(nameOrData), memory ? nameOrData : nullptr, mode,
                         exinfo != nullptr ? *exinfo : FMOD_CREATESOUNDEXINFO{}, exinfo != nullptr};
        made->openState = FMOD_OPENSTATE_LOADING;
        made->mode = mode;
        pendingOpens.push_back(open);
        sounds.push_back(made);
        *sound = made;
        return FMOD_OK;
    }
    FMOD_RESULT result = OpenSound(*made, nameOrData, mode, exinfo);
    if (result != FMOD_OK)
    {
        delete made;
        return result;
    }
    sounds.push_back(made);
    *sound = made;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::createStream(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, FMOD::Sound** sound)
{
    return createSound(nameOrData, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT SystemImpl::createDSP(FMOD_DSP_DESCRIPTION* description, FMOD::DSP** dsp)
{
    FMOD_STANDIN_ENTER("System::createDSP");
    if (description == nullptr || dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (description->numparameters < 0 || (description->numparameters > 0 && description->paramdesc == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    DSPImpl* made = new DSPImpl(*this, DSPKind::Custom, description->name);
    made->description = *description;
    made->userData = description->userdata;
    for (int i = 0; i < description->numparameters; ++i)
        made->parameters.push_back(description->paramdesc[i].defaultval);
    dsps.push_back(made);
    if (description->create != nullptr)
    {
        FMOD_RESULT result = description->create(&made->state);
        if (result != FMOD_OK)
        {
            dsps.pop_back();
            delete made;
            *dsp = nullptr;
            return result;
        }
    }
    *dsp = made;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::createDSPByType(FMOD_DSP_TYPE type, FMOD::DSP** dsp)
{
    FMOD_STANDIN_ENTER("System::createDSPByType");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (type != FMOD_DSP_TYPE_MIXER)
        return FMOD_ERR_UNSUPPORTED;
    DSPImpl* made = new DSPImpl(*this, DSPKind::Mixer, "FMOD Mixer");
    dsps.push_back(made);
    *dsp = made;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::createChannelGroup(const char* name, FMOD::ChannelGroup** group)
{
    FMOD_STANDIN_ENTER("System::createChannelGroup");
    SYSTEM_NEEDS_INIT();
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GroupImpl* made = new GroupImpl(*this, name);
    groups.push_back(made);
    // A new group plays into the master group until it is moved.
    master->addGroup(made);
    *group = made;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::createReverb(FMOD::Reverb** reverb)
{
    FMOD_STANDIN_ENTER("System::createReverb");
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *reverb = new ReverbImpl(*this);
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::playSound(FMOD_CHANNELINDEX id, FMOD::Sound* sound, bool paused, FMOD::Channel** channel)
{
    FMOD_STANDIN_ENTER("System::playSound");
    SYSTEM_NEEDS_INIT();
    if (sound == nullptr || channel == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SoundImpl& playing = AsImpl(sound);
    if (playing.openState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (playing.lengthFrames == 0 && !playing.subsounds.empty())
        return FMOD_ERR_SUBSOUNDS;
    ChannelImpl* slot = nullptr;
    if (id == FMOD_CHANNEL_REUSE && *channel != nullptr)
        slot = &AsImpl(*channel);
    else if (id >= 0)
    {
        if (id >= int(channels.size()))
            return FMOD_ERR_INVALID_PARAM;
        slot = channels[size_t(id)].get();
    }
    else
        for (auto& candidate : channels)
            if (!candidate->inUse)
            {
                slot = candidate.get();
                break;
            }
    if (slot == nullptr)
        return FMOD_ERR_CHANNEL_ALLOC;
    slot->Finish();
    if (playing.IsStream())
    {
        // A stream has one read position: a second play takes it over.
        if (playing.streamChannel != nullptr)
            playing.streamChannel->Finish();
        playing.Seek(0);
        playing.streamChannel = slot;
    }
    slot->Start(&playing, nullptr, nullptr, paused, ++m_ChannelOrder);
    int real = 0;
    for (auto& other : channels)
        if (other.get() != slot && other->inUse && !other->isVirtualVoice)
            ++real;
    slot->isVirtualVoice = real >= softwareChannels;
    *channel = slot;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::playDSP(FMOD_CHANNELINDEX, FMOD::DSP* dsp, bool paused, FMOD::Channel** channel)
{
    FMOD_STANDIN_ENTER("System::playDSP");
    SYSTEM_NEEDS_INIT();
    if (dsp == nullptr || channel == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    for (auto& candidate : channels)
        if (!candidate->inUse)
        {
            candidate->Start(nullptr, &AsImpl(dsp), nullptr, paused, ++m_ChannelOrder);
            *channel = candidate.get();
            return FMOD_OK;
        }
    return FMOD_ERR_CHANNEL_ALLOC;
}

FMOD_RESULT SystemImpl::getMasterChannelGroup(FMOD::ChannelGroup** group)
{
    FMOD_STANDIN_ENTER("System::getMasterChannelGroup");
    SYSTEM_NEEDS_INIT();
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *group = master.get();
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getDSPHead(FMOD::DSP** dsp)
{
    FMOD_STANDIN_ENTER("System::getDSPHead");
    SYSTEM_NEEDS_INIT();
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = soundcard.get();
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::setUserData(void* value)
{
    userData = value;
    return FMOD_OK;
}

FMOD_RESULT SystemImpl::getUserData(void** value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = userData;
    return FMOD_OK;
}
} // namespace fmodstandin
