#include <algorithm>
#include <cstdio>
#include <cstring>
#include "platform/linux/fmod/FMODStandIn.h"
#include "platform/linux/fmod/Fsb5Codec.h"

namespace fmodstandin
{
// The source a codec reads: a memory block, the file hooks, or a C file; offsets count from the
// sound's first byte (the creation record's file offset).
struct CodecHost
{
    FMOD_CODEC_STATE state{};   // first: callbacks receive its address
    FMOD_CODEC_DESCRIPTION description{};
    bool opened = false;
    const uint8_t* memory = nullptr;
    FMOD_FILE_CLOSECALLBACK closeHook = nullptr;
    FMOD_FILE_READCALLBACK readHook = nullptr;
    FMOD_FILE_SEEKCALLBACK seekHook = nullptr;
    void* hookHandle = nullptr;
    void* hookUserData = nullptr;
    FILE* file = nullptr;
    uint32_t base = 0;
    uint32_t size = 0;
    uint32_t position = 0;

    ~CodecHost()
    {
        if (opened && description.close != nullptr)
            description.close(&state);
        if (closeHook != nullptr)
            closeHook(hookHandle, hookUserData);
        if (file != nullptr)
            fclose(file);
    }

    FMOD_RESULT SeekSource(uint32_t to)
    {
        if (to > size)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        uint64_t absolute = uint64_t(base) + to;
        if (absolute > UINT32_MAX)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        if (seekHook != nullptr && seekHook(hookHandle, uint32_t(absolute), hookUserData) != FMOD_OK)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        if (file != nullptr && fseek(file, long(absolute), SEEK_SET) != 0)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        position = to;
        return FMOD_OK;
    }

    static FMOD_RESULT Read(FMOD_CODEC_STATE* codecState, void* buffer, unsigned int bytes, unsigned int* got)
    {
        CodecHost& host = *reinterpret_cast<CodecHost*>(codecState);
        unsigned int wanted = std::min<unsigned int>(bytes, host.size - host.position);
        unsigned int done = 0;
        if (host.memory != nullptr)
        {
            memcpy(buffer, host.memory + host.base + host.position, wanted);
            done = wanted;
        }
        else if (host.readHook != nullptr)
        {
            FMOD_RESULT result = host.readHook(host.hookHandle, buffer, wanted, &done, host.hookUserData);
            if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
                return result;
            done = std::min(done, wanted);
        }
        else if (host.file != nullptr)
            done = unsigned(fread(buffer, 1, wanted, host.file));
        host.position += done;
        if (got != nullptr)
            *got = done;
        return done < bytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
    }

    static FMOD_RESULT Seek(FMOD_CODEC_STATE* codecState, unsigned int to)
    {
        return reinterpret_cast<CodecHost*>(codecState)->SeekSource(to);
    }
};
static_assert(offsetof(CodecHost, state) == 0);

namespace
{
int BytesPerSample(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM16: return 2;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    case FMOD_SOUND_FORMAT_PCM32:
    case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

void ConvertToFloat(const uint8_t* in, size_t samples, FMOD_SOUND_FORMAT format, float* out)
{
    for (size_t i = 0; i < samples; ++i)
    {
        switch (format)
        {
        case FMOD_SOUND_FORMAT_PCM8: out[i] = float(int8_t(in[i])) / 128.0f; break;
        case FMOD_SOUND_FORMAT_PCM16:
        {
            int16_t value;
            memcpy(&value, in + i * 2, 2);
            out[i] = float(value) / 32768.0f;
            break;
        }
        case FMOD_SOUND_FORMAT_PCM24:
        {
            const uint8_t* p = in + i * 3;
            int32_t value = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            out[i] = float(value) / 8388608.0f;
            break;
        }
        case FMOD_SOUND_FORMAT_PCM32:
        {
            int32_t value;
            memcpy(&value, in + i * 4, 4);
            out[i] = float(double(value) / 2147483648.0);
            break;
        }
        default: memcpy(out + i, in + i * 4, 4); break;
        }
    }
}
} // namespace

SoundImpl::SoundImpl(SystemImpl& owner) : system(owner) {}

SoundImpl::~SoundImpl()
{
    for (auto& channel : system.channels)
    {
        if (!channel->inUse || channel->sound == nullptr)
            continue;
        if (channel->sound == this || channel->sound->parentSound == this)
            channel->Finish();
    }
    auto& pending = system.pendingOpens;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [this](const PendingOpen& open) { return open.sound == this; }), pending.end());
    auto& list = system.sounds;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    subsounds.clear();
}

FMOD_RESULT SoundImpl::release()
{
    FMOD_STANDIN_ENTER("Sound::release");
    // Subsounds go with their parent.
    if (parentSound != nullptr)
        return FMOD_OK;
    delete this;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getSystemObject(FMOD::System** result)
{
    if (result == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *result = &system;
    return FMOD_OK;
}

uint32_t SoundImpl::ToFrames(unsigned int value, FMOD_TIMEUNIT unit) const
{
    int frameBytes = std::max(1, channels * std::max(1, BytesPerSample(format)));
    switch (unit)
    {
    case FMOD_TIMEUNIT_MS: return uint32_t(uint64_t(value) * uint64_t(frequency) / 1000u);
    case FMOD_TIMEUNIT_PCMBYTES:
    case FMOD_TIMEUNIT_RAWBYTES: return value / unsigned(frameBytes);
    default: return value;
    }
}

unsigned int SoundImpl::FromFrames(uint64_t frames, FMOD_TIMEUNIT unit) const
{
    uint64_t value = frames;
    if (unit == FMOD_TIMEUNIT_MS)
        value = frequency > 0.0f ? uint64_t(double(frames) * 1000.0 / double(frequency)) : 0;
    else if (unit == FMOD_TIMEUNIT_PCMBYTES || unit == FMOD_TIMEUNIT_RAWBYTES)
        value = frames * uint64_t(channels) * uint64_t(std::max(1, BytesPerSample(format)));
    return unsigned(std::min<uint64_t>(value, UINT32_MAX));
}

FMOD_RESULT SoundImpl::getLength(unsigned int* length, FMOD_TIMEUNIT unit)
{
    FMOD_STANDIN_ENTER("Sound::getLength");
    if (length == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (openState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    *length = lengthFrames == UINT32_MAX ? UINT32_MAX : FromFrames(lengthFrames, unit);
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getDefaults(float* value, float* volume, float* panValue, int* priority)
{
    FMOD_STANDIN_ENTER("Sound::getDefaults");
    if (value != nullptr)
        *value = frequency;
    if (volume != nullptr)
        *volume = defaultVolume;
    if (panValue != nullptr)
        *panValue = defaultPan;
    if (priority != nullptr)
        *priority = defaultPriority;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::setDefaults(float value, float volume, float panValue, int priority)
{
    FMOD_STANDIN_ENTER("Sound::setDefaults");
    if (!(value > 0.0f) || priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    frequency = value;
    defaultVolume = volume;
    defaultPan = std::clamp(panValue, -1.0f, 1.0f);
    defaultPriority = priority;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getFormat(FMOD_SOUND_TYPE* soundType, FMOD_SOUND_FORMAT* soundFormat, int* channelCount, int* bits)
{
    if (soundType != nullptr)
        *soundType = type;
    if (soundFormat != nullptr)
        *soundFormat = format;
    if (channelCount != nullptr)
        *channelCount = channels;
    if (bits != nullptr)
        *bits = BytesPerSample(format) * 8;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getNumSubSounds(int* count)
{
    FMOD_STANDIN_ENTER("Sound::getNumSubSounds");
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(subsounds.size());
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getSubSound(int index, FMOD::Sound** subsound)
{
    FMOD_STANDIN_ENTER("Sound::getSubSound");
    if (subsound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *subsound = nullptr;
    if (index < 0 || size_t(index) >= subsounds.size())
        return FMOD_ERR_INVALID_PARAM;
    *subsound = subsounds[size_t(index)].get();
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getName(char* text, int length)
{
    if (text == nullptr || length <= 0)
        return FMOD_ERR_INVALID_PARAM;
    snprintf(text, size_t(length), "%s", name.c_str());
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getOpenState(FMOD_OPENSTATE* state, unsigned int* percentbuffered, bool* starving, bool* diskbusy)
{
    FMOD_STANDIN_ENTER("Sound::getOpenState");
    if (state != nullptr)
        *state = openState;
    if (percentbuffered != nullptr)
        *percentbuffered = openState == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    if (diskbusy != nullptr)
        *diskbusy = false;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::setMode(FMOD_MODE value)
{
    FMOD_STANDIN_ENTER("Sound::setMode");
    constexpr FMOD_MODE kChangeable = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI | FMOD_2D | FMOD_3D;
    mode = (mode & ~kChangeable) | (value & kChangeable);
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getMode(FMOD_MODE* value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = mode;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit)
{
    FMOD_STANDIN_ENTER("Sound::setLoopPoints");
    uint32_t first = ToFrames(start, startUnit);
    uint32_t last = ToFrames(end, endUnit);
    if (first > last || (lengthFrames != UINT32_MAX && last >= lengthFrames))
        return FMOD_ERR_INVALID_PARAM;
    loopStart = first;
    loopEnd = last;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getLoopPoints(unsigned int* start, FMOD_TIMEUNIT startUnit, unsigned int* end, FMOD_TIMEUNIT endUnit)
{
    if (start != nullptr)
        *start = FromFrames(loopStart, startUnit);
    if (end != nullptr)
        *end = FromFrames(loopEnd, endUnit);
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getNumSyncPoints(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(syncPoints.size());
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getSyncPointInfo(int index, char* text, int length, unsigned int* offset, FMOD_TIMEUNIT unit)
{
    if (index < 0 || size_t(index) >= syncPoints.size())
        return FMOD_ERR_INVALID_SYNCPOINT;
    if (text != nullptr && length > 0)
        snprintf(text, size_t(length), "%s", syncPoints[size_t(index)].name.c_str());
    if (offset != nullptr)
        *offset = FromFrames(syncPoints[size_t(index)].frame, unit);
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::addSyncPoint(unsigned int offset, FMOD_TIMEUNIT unit, const char* text, int* index)
{
    uint32_t frame = ToFrames(offset, unit);
    if (lengthFrames != UINT32_MAX && frame >= lengthFrames)
        return FMOD_ERR_INVALID_POSITION;
    syncPoints.push_back(SyncPoint{frame, text != nullptr ? text : ""});
    if (index != nullptr)
        *index = int(syncPoints.size() - 1);
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::setUserData(void* value)
{
    FMOD_STANDIN_ENTER("Sound::setUserData");
    userData = value;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::getUserData(void** value)
{
    FMOD_STANDIN_ENTER("Sound::getUserData");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = userData;
    return FMOD_OK;
}

FMOD_RESULT SoundImpl::Seek(uint32_t frame)
{
    if (!IsStream())
        return FMOD_OK;
    if (codec != nullptr && codec->description.setposition != nullptr)
    {
        if (codec->description.reset != nullptr)
            codec->description.reset(&codec->state);
        FMOD_RESULT result = codec->description.setposition(&codec->state, std::max(subsoundIndex, 0), frame, FMOD_TIMEUNIT_PCM);
        if (result != FMOD_OK)
            return result;
    }
    else if (pcmSetPosition != nullptr)
    {
        FMOD_RESULT result = pcmSetPosition(this, std::max(subsoundIndex, 0), frame, FMOD_TIMEUNIT_PCM);
        if (result != FMOD_OK)
            return result;
    }
    streamWindow.clear();
    streamStart = streamNext = frame;
    streamFrames = 0;
    streamEnded = false;
    return FMOD_OK;
}

float SoundImpl::Sample(uint64_t frame, int channel)
{
    if (channel < 0 || channel >= channels)
        return 0.0f;
    if (!IsStream())
    {
        if (frame >= lengthFrames || frame >= samples.size() / size_t(channels))
            return 0.0f;
        return samples.data()[frame * uint64_t(channels) + uint64_t(channel)];
    }
    if (frame < streamStart && Seek(uint32_t(std::min<uint64_t>(frame, UINT32_MAX))) != FMOD_OK)
        return 0.0f;
    while (frame >= streamStart + streamFrames && !streamEnded)
    {
        // Keep a little of what was read, drop the rest: the window only moves forward.
        if (streamFrames > decodeBufferFrames * 2u)
        {
            uint64_t drop = streamFrames - decodeBufferFrames;
            streamWindow.erase(streamWindow.begin(), streamWindow.begin() + ptrdiff_t(drop * uint64_t(channels)));
            streamStart += drop;
            streamFrames -= drop;
        }
        int sampleBytes = BytesPerSample(codec != nullptr ? format : userFormat);
        uint64_t frames = decodeBufferFrames;
        if (lengthFrames != UINT32_MAX)
            frames = std::min<uint64_t>(frames, lengthFrames > streamNext ? lengthFrames - streamNext : 0);
        std::vector<uint8_t> raw(size_t(frames) * size_t(channels) * size_t(sampleBytes));
        unsigned int got = 0;
        if (frames == 0)
            got = 0;
        else if (codec != nullptr)
            codec->description.read(&codec->state, raw.data(), unsigned(raw.size()), &got);
        else if (pcmRead != nullptr && pcmRead(this, raw.data(), unsigned(raw.size())) == FMOD_OK)
            got = unsigned(raw.size());
        uint64_t gotFrames = std::min<uint64_t>(got / unsigned(channels * sampleBytes), frames);
        if (gotFrames == 0)
        {
            streamEnded = true;
            break;
        }
        size_t oldSize = streamWindow.size();
        streamWindow.resize(oldSize + size_t(gotFrames) * size_t(channels));
        ConvertToFloat(raw.data(), size_t(gotFrames) * size_t(channels), codec != nullptr ? format : userFormat, streamWindow.data() + oldSize);
        streamFrames += gotFrames;
        streamNext += gotFrames;
        if (lengthFrames != UINT32_MAX && streamNext >= lengthFrames)
            streamEnded = true;
    }
    if (frame < streamStart + streamFrames)
        return streamWindow[size_t(frame - streamStart) * size_t(channels) + size_t(channel)];
    return 0.0f;
}

namespace
{
// Reads every frame of the current subsound into the sound's decoded block.
FMOD_RESULT DecodeAll(SoundImpl& sound, CodecHost& host, int subsound)
{
    if (host.description.setposition != nullptr)
    {
        FMOD_RESULT result = host.description.setposition(&host.state, subsound, 0, FMOD_TIMEUNIT_PCM);
        if (result != FMOD_OK)
            return result;
    }
    int sampleBytes = BytesPerSample(sound.format);
    if (sampleBytes == 0)
        return FMOD_ERR_FORMAT;
    // The decoded block grows with the data read, never to the length a header claims: frames
    // past the data read as silence.
    size_t frameBytes = size_t(sound.channels) * size_t(sampleBytes);
    std::vector<uint8_t> raw(std::max<size_t>(frameBytes, 65536 / frameBytes * frameBytes));
    std::vector<float> decoded;
    uint64_t done = 0;
    while (done < sound.lengthFrames)
    {
        size_t want = std::min<uint64_t>(raw.size() / frameBytes, sound.lengthFrames - done) * frameBytes;
        unsigned int got = 0;
        FMOD_RESULT result = host.description.read(&host.state, raw.data(), unsigned(want), &got);
        got = std::min<unsigned int>(got, unsigned(want));
        uint64_t frames = got / frameBytes;
        decoded.resize(size_t(done + frames) * size_t(sound.channels));
        ConvertToFloat(raw.data(), size_t(frames) * size_t(sound.channels), sound.format, decoded.data() + done * uint64_t(sound.channels));
        done += frames;
        if (frames == 0 || (result != FMOD_OK && result != FMOD_ERR_FILE_EOF))
            break;
    }
    if (!sound.samples.Allocate(decoded.size(), FMOD_MEMORY_SAMPLEDATA))
        return FMOD_ERR_MEMORY;
    std::copy(decoded.begin(), decoded.end(), sound.samples.data());
    return FMOD_OK;
}

void TakeFormat(SoundImpl& sound, const FMOD_CODEC_WAVEFORMAT& format, FMOD_SOUND_TYPE type)
{
    sound.name = std::string(format.name, strnlen(format.name, sizeof(format.name)));
    sound.type = type;
    sound.format = format.format;
    sound.channels = format.channels;
    sound.frequency = float(format.frequency);
    sound.lengthFrames = format.lengthpcm;
    sound.loopStart = format.loopstart > 0 ? uint32_t(format.loopstart) : 0;
    sound.loopEnd = format.loopend > 0 && uint32_t(format.loopend) < format.lengthpcm ? uint32_t(format.loopend) : (format.lengthpcm > 0 ? format.lengthpcm - 1 : 0);
    if (sound.loopStart > sound.loopEnd)
        sound.loopStart = 0;
}

bool FormatIsUsable(const FMOD_CODEC_WAVEFORMAT& format)
{
    return format.channels >= 1 && format.channels <= 32 && format.frequency > 0 && BytesPerSample(format.format) != 0;
}

FMOD_RESULT ReadSyncPoints(SoundImpl& sound, CodecHost& host, int subsound)
{
    if (host.state.getnumsyncpoints == nullptr || host.state.getsyncpoint == nullptr)
        return FMOD_OK;
    uint32_t count = host.state.getnumsyncpoints(&host.state, subsound);
    for (uint32_t i = 0; i < count; ++i)
    {
        unsigned int offset = 0;
        char text[256] = {};
        if (host.state.getsyncpoint(&host.state, subsound, i, &offset, text, int(sizeof(text) - 1)) != FMOD_OK)
            continue;
        sound.syncPoints.push_back(SyncPoint{offset, text});
    }
    return FMOD_OK;
}

FMOD_RESULT OpenUserSound(SoundImpl& sound, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo)
{
    if (exinfo == nullptr || exinfo->numchannels < 1 || exinfo->numchannels > 32 || exinfo->defaultfrequency <= 0 || BytesPerSample(exinfo->format) == 0)
        return FMOD_ERR_INVALID_PARAM;
    sound.type = FMOD_SOUND_TYPE_USER;
    sound.format = sound.userFormat = exinfo->format;
    sound.channels = exinfo->numchannels;
    sound.frequency = float(exinfo->defaultfrequency);
    sound.pcmRead = exinfo->pcmreadcallback;
    sound.pcmSetPosition = exinfo->pcmsetposcallback;
    uint32_t frameBytes = uint32_t(exinfo->numchannels * BytesPerSample(exinfo->format));
    sound.lengthFrames = exinfo->length == UINT32_MAX ? UINT32_MAX : exinfo->length / frameBytes;
    sound.loopEnd = sound.lengthFrames > 0 ? sound.lengthFrames - 1 : 0;
    if ((mode & FMOD_CREATESTREAM) != 0)
        return FMOD_OK;
    if (sound.lengthFrames == UINT32_MAX)
        return FMOD_ERR_INVALID_PARAM;
    if (!sound.samples.Allocate(size_t(sound.lengthFrames) * size_t(sound.channels), FMOD_MEMORY_SAMPLEDATA))
        return FMOD_ERR_MEMORY;
    if (sound.pcmRead == nullptr)
        return FMOD_OK;
    std::vector<uint8_t> raw(size_t(sound.lengthFrames) * frameBytes);
    FMOD_RESULT result = sound.pcmRead(&sound, raw.data(), unsigned(raw.size()));
    if (result != FMOD_OK)
        return result;
    ConvertToFloat(raw.data(), size_t(sound.lengthFrames) * size_t(sound.channels), sound.format, sound.samples.data());
    return FMOD_OK;
}
} // namespace

FMOD_RESULT SystemImpl::OpenSound(SoundImpl& sound, const char* nameOrData, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo)
{
    sound.mode = mode & ~FMOD_NONBLOCKING;
    if (exinfo != nullptr)
    {
        sound.userData = exinfo->userdata;
        if (exinfo->decodebuffersize > 0)
            sound.decodeBufferFrames = exinfo->decodebuffersize;
    }
    if ((mode & FMOD_OPENUSER) != 0)
        return OpenUserSound(sound, mode, exinfo);

    auto host = std::make_shared<CodecHost>();
    host->state.fileread = &CodecHost::Read;
    host->state.fileseek = &CodecHost::Seek;
    uint32_t available = 0;
    uint32_t offset = exinfo != nullptr ? exinfo->fileoffset : 0;
    if ((mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0)
    {
        if (nameOrData == nullptr || exinfo == nullptr || exinfo->length == 0)
            return FMOD_ERR_INVALID_PARAM;
        host->memory = reinterpret_cast<const uint8_t*>(nameOrData);
        available = exinfo->length;
        sound.name = "memory";
    }
    else
    {
        if (nameOrData == nullptr)
            return FMOD_ERR_INVALID_PARAM;
        sound.name = nameOrData;
        bool userHooks = exinfo != nullptr && exinfo->useropen != nullptr && exinfo->userclose != nullptr && exinfo->userread != nullptr && exinfo->userseek != nullptr;
        FMOD_FILE_OPENCALLBACK open = userHooks ? exinfo->useropen : (exinfo == nullptr || exinfo->ignoresetfilesystem == 0) ? m_FileOpen : nullptr;
        if (open != nullptr)
        {
            host->closeHook = userHooks ? exinfo->userclose : m_FileClose;
            host->readHook = userHooks ? exinfo->userread : m_FileRead;
            host->seekHook = userHooks ? exinfo->userseek : m_FileSeek;
            host->hookUserData = exinfo != nullptr ? exinfo->userdata : nullptr;
            FMOD_RESULT result = open(nameOrData, 0, &available, &host->hookHandle, &host->hookUserData);
            if (result != FMOD_OK)
            {
                host->closeHook = nullptr;
                return result;
            }
        }
        else
        {
            host->file = fopen(nameOrData, "rb");
            if (host->file == nullptr)
                return FMOD_ERR_FILE_NOTFOUND;
            fseek(host->file, 0, SEEK_END);
            long end = ftell(host->file);
            available = end > 0 && uint64_t(end) <= UINT32_MAX ? uint32_t(end) : 0;
        }
    }
    if (offset > available)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    host->base = offset;
    host->size = available - offset;
    if ((mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) == 0 && exinfo != nullptr && exinfo->length > 0)
        host->size = std::min(host->size, exinfo->length);
    if ((mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0)
        host->size = std::min(host->size, exinfo->length - offset);
    host->state.filesize = host->size;

    // The suggested type first, then the registered codecs, then the built-in ones.
    std::vector<FMOD_CODEC_DESCRIPTION> order;
    FMOD_SOUND_TYPE suggested = exinfo != nullptr ? exinfo->suggestedsoundtype : FMOD_SOUND_TYPE_UNKNOWN;
    for (const FMOD_CODEC_DESCRIPTION& codec : m_Codecs)
        if (suggested != FMOD_SOUND_TYPE_UNKNOWN && codec.soundtype == suggested)
            order.push_back(codec);
    for (const FMOD_CODEC_DESCRIPTION& codec : m_Codecs)
        if (suggested == FMOD_SOUND_TYPE_UNKNOWN || codec.soundtype != suggested)
            order.push_back(codec);
    if ((mode & FMOD_OPENRAW) != 0)
        order.insert(order.begin(), GetRawCodec());
    else
        // The built-in codecs after the registered ones, the suggested one first; tracker modules
        // last, MOD the very last, as their files are told apart by the weakest signatures.
        for (const FMOD_CODEC_DESCRIPTION* codec :
             {&GetFsb5Codec(), &GetWavCodec(), &GetOggVorbisCodec(), &GetTrackerCodec(FMOD_SOUND_TYPE_XM), &GetTrackerCodec(FMOD_SOUND_TYPE_IT),
              &GetTrackerCodec(FMOD_SOUND_TYPE_S3M), &GetTrackerCodec(FMOD_SOUND_TYPE_MOD)})
            order.insert(codec->soundtype == suggested ? order.begin() : order.end(), *codec);
    // This kit decodes compressed samples when it opens them: the codecs deliver PCM.
    FMOD_MODE codecMode = mode & ~FMOD_CREATECOMPRESSEDSAMPLE;
    FMOD_RESULT result = FMOD_ERR_FORMAT;
    for (const FMOD_CODEC_DESCRIPTION& codec : order)
    {
        if (host->SeekSource(0) != FMOD_OK)
            return FMOD_ERR_FILE_BAD;
        host->state.numsubsounds = 0;
        host->state.waveformat = nullptr;
        host->state.plugindata = nullptr;
        host->state.getnumsyncpoints = nullptr;
        host->state.getsyncpoint = nullptr;
        host->description = codec;
        result = codec.open(&host->state, codecMode, const_cast<FMOD_CREATESOUNDEXINFO*>(exinfo));
        if (result == FMOD_OK)
        {
            host->opened = true;
            break;
        }
        if (result != FMOD_ERR_FORMAT)
            return result;
    }
    if (result != FMOD_OK)
        return result;
    if (host->state.waveformat == nullptr || host->state.numsubsounds < 0)
        return FMOD_ERR_FORMAT;

    bool stream = (mode & FMOD_CREATESTREAM) != 0;
    if ((mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && !stream && host->description.open == GetFsb5Codec().open &&
        (result = Fsb5PrepareCompressedSample(&host->state, *this)) != FMOD_OK)
        return result;
    FMOD_SOUND_TYPE type = host->description.soundtype;
    if (host->state.numsubsounds == 0)
    {
        if (!FormatIsUsable(host->state.waveformat[0]))
            return FMOD_ERR_FORMAT;
        std::string keptName = sound.name;
        TakeFormat(sound, host->state.waveformat[0], type);
        if (sound.name.empty())
            sound.name = keptName;
        ReadSyncPoints(sound, *host, 0);
        if (host->description.soundcreated != nullptr)
            host->description.soundcreated(&host->state, 0, &sound);
        sound.codec = host;
        if (stream)
            return sound.Seek(0);
        FMOD_RESULT decoded = DecodeAll(sound, *host, 0);
        sound.codec.reset();
        return decoded;
    }
    sound.type = type;
    sound.lengthFrames = 0;
    for (int i = 0; i < host->state.numsubsounds; ++i)
    {
        const FMOD_CODEC_WAVEFORMAT& format = host->state.waveformat[i];
        if (!FormatIsUsable(format))
            return FMOD_ERR_FORMAT;
        auto subsound = std::make_unique<SoundImpl>(*this);
        subsound->parentSound = &sound;
        subsound->subsoundIndex = i;
        subsound->mode = sound.mode;
        subsound->userData = sound.userData;
        subsound->decodeBufferFrames = sound.decodeBufferFrames;
        TakeFormat(*subsound, format, type);
        ReadSyncPoints(*subsound, *host, i);
        if (host->description.soundcreated != nullptr)
            host->description.soundcreated(&host->state, i, subsound.get());
        subsound->codec = host;
        if (!stream)
        {
            FMOD_RESULT decoded = DecodeAll(*subsound, *host, i);
            subsound->codec.reset();
            if (decoded != FMOD_OK)
                return decoded;
        }
        sound.subsounds.push_back(std::move(subsound));
    }
    if (stream)
    {
        sound.codec = host;
        return sound.subsounds.front()->Seek(0);
    }
    return FMOD_OK;
}
} // namespace fmodstandin
