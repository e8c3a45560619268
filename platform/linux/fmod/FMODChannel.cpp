#include <algorithm>
#include <cmath>
#include "platform/linux/fmod/FMODStandIn.h"

namespace fmodstandin
{
namespace
{
constexpr double kFixedOne = 4294967296.0;

#define CHANNEL_ENTER(call)                 \
    FMOD_STANDIN_ENTER(call);               \
    if (!inUse)                             \
        return FMOD_ERR_INVALID_HANDLE

float Length(const FMOD_VECTOR& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

void ChannelImpl::Start(SoundImpl* playing, DSPImpl* dsp, GroupImpl* into, bool startPaused, uint64_t startOrder)
{
    inUse = true;
    ended = false;
    isVirtualVoice = false;
    order = startOrder;
    sound = playing;
    dspSource = dsp;
    group = into;
    effects.clear();
    paused = startPaused;
    mute = false;
    volume = playing != nullptr ? playing->defaultVolume : 1.0f;
    frequency = playing != nullptr ? playing->frequency : float(system.sampleRate);
    pan = playing != nullptr ? playing->defaultPan : 0.0f;
    priority = playing != nullptr ? playing->defaultPriority : 128;
    mode = playing != nullptr ? playing->mode : 0;
    position = 0;
    std::fill(std::begin(delays), std::end(delays), 0);
    reverb = FMOD_REVERB_CHANNELPROPERTIES{};
    pos3D = vel3D = FMOD_VECTOR{};
    minDistance = 1.0f;
    maxDistance = 10000.0f;
    panLevel3D = 1.0f;
    spread3D = 0.0f;
    callback = nullptr;
    userData = nullptr;
    pendingSyncPoints.clear();
}

void ChannelImpl::Finish()
{
    if (!inUse)
        return;
    FMOD_CHANNEL_CALLBACK endCallback = callback;
    if (endCallback != nullptr)
        endCallback(this, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    if (sound != nullptr && sound->streamChannel == this)
        sound->streamChannel = nullptr;
    inUse = false;
    ended = false;
    sound = nullptr;
    dspSource = nullptr;
    group = nullptr;
    callback = nullptr;
    userData = nullptr;
    effects.clear();
}

void ChannelImpl::Render(float* out, uint32_t frames, int outChannels, uint64_t clock)
{
    if (!inUse || ended)
        return;
    GroupImpl* target = group != nullptr ? group : system.master.get();
    uint64_t blockEnd = clock + frames;
    uint32_t begin = 0;
    uint32_t end = frames;
    bool endsHere = false;
    bool pausesHere = false;
    uint64_t startTick = delays[FMOD_DELAYTYPE_DSPCLOCK_START];
    if (startTick > clock)
        begin = uint32_t(std::min<uint64_t>(frames, startTick - clock));
    uint64_t endTick = delays[FMOD_DELAYTYPE_DSPCLOCK_END];
    if (endTick != 0 && endTick < blockEnd)
    {
        end = endTick > clock ? uint32_t(endTick - clock) : 0;
        endsHere = true;
    }
    uint64_t pauseTick = delays[FMOD_DELAYTYPE_DSPCLOCK_PAUSE];
    if (pauseTick != 0 && pauseTick < blockEnd)
    {
        end = std::min(end, pauseTick > clock ? uint32_t(pauseTick - clock) : 0u);
        pausesHere = true;
    }
    bool silentPause = paused || (target != nullptr && target->EffectivePaused());
    if (silentPause)
    {
        ended = endsHere;
        return;
    }

    float gain = mute ? 0.0f : volume;
    float effectivePan = pan;
    if ((mode & FMOD_3D) != 0 && panLevel3D > 0.0f)
    {
        FMOD_VECTOR toSound{pos3D.x - system.listenerPos.x, pos3D.y - system.listenerPos.y, pos3D.z - system.listenerPos.z};
        float distance = Length(toSound);
        if (system.rolloffCallback != nullptr)
            gain *= system.rolloffCallback(this, distance);
        else if (distance > minDistance && distance > 0.0f)
            gain *= minDistance / distance;
        const FMOD_VECTOR& f = system.listenerForward;
        const FMOD_VECTOR& u = system.listenerUp;
        FMOD_VECTOR right{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
        float rightLength = Length(right);
        float pan3D = distance > 0.0f && rightLength > 0.0f ? (toSound.x * right.x + toSound.y * right.y + toSound.z * right.z) / (distance * rightLength) : 0.0f;
        float level = std::min(panLevel3D, 1.0f);
        effectivePan = pan * (1.0f - level) + pan3D * level;
    }
    effectivePan = std::clamp(effectivePan, -1.0f, 1.0f);
    // Constant power: a mono sound gets cos and sin of the pan angle; a stereo sound keeps gain 1
    // on both sides at the centre and loses one side towards the other.
    double angle = (double(effectivePan) + 1.0) * M_PI / 4.0;
    float left = float(std::cos(angle));
    float rightGain = float(std::sin(angle));

    if (dspSource != nullptr)
    {
        const float* in = dspSource->Process(frames, outChannels, system.blockCounter);
        if (!isVirtualVoice)
            for (uint32_t i = begin; i < end; ++i)
                for (int c = 0; c < outChannels; ++c)
                    out[size_t(i) * size_t(outChannels) + size_t(c)] = in[size_t(i) * size_t(outChannels) + size_t(c)] * gain;
    }
    else if (sound != nullptr)
    {
        int soundChannels = sound->channels;
        float sideGain[2];
        if (soundChannels == 1)
        {
            sideGain[0] = left;
            sideGain[1] = rightGain;
        }
        else
        {
            sideGain[0] = float(std::min(1.0, M_SQRT2 * std::cos(angle)));
            sideGain[1] = float(std::min(1.0, M_SQRT2 * std::sin(angle)));
        }
        float pitch = target != nullptr ? target->EffectivePitch() : 1.0f;
        double stepValue = double(frequency) * double(pitch) / double(system.sampleRate);
        uint64_t step = stepValue > 0.0 ? uint64_t(stepValue * kFixedOne) : 0;
        bool looping = (mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) != 0;
        const float* decoded = sound->IsStream() ? nullptr : sound->samples.data();
        uint64_t decodedFrames = decoded != nullptr ? std::min<uint64_t>(sound->lengthFrames, sound->samples.size() / size_t(soundChannels)) : 0;
        uint64_t loopStart = sound->loopStart;
        uint64_t loopEnd = std::max<uint64_t>(sound->loopEnd, loopStart);
        for (uint32_t i = begin; i < end; ++i)
        {
            uint64_t whole = position >> 32;
            float fraction = float(uint32_t(position)) * (1.0f / 4294967296.0f);
            uint64_t next = looping && whole == loopEnd ? loopStart : whole + 1;
            if (!isVirtualVoice)
            {
                float* frame = out + size_t(i) * size_t(outChannels);
                // Decoded sounds are read in place; streams go through their window.
                const float* first = decoded != nullptr && whole < decodedFrames ? decoded + whole * uint64_t(soundChannels) : nullptr;
                const float* second = decoded != nullptr && next < decodedFrames ? decoded + next * uint64_t(soundChannels) : nullptr;
                for (int c = 0; c < soundChannels; ++c)
                {
                    float s0 = first != nullptr ? first[c] : decoded != nullptr ? 0.0f : sound->Sample(whole, c);
                    float s1 = second != nullptr ? second[c] : decoded != nullptr ? 0.0f : sound->Sample(next, c);
                    float value = (s0 + (s1 - s0) * fraction) * gain;
                    if (outChannels == 1)
                        frame[0] += value / float(soundChannels);
                    else if (soundChannels == 1)
                    {
                        frame[0] += value * sideGain[0];
                        frame[1] += value * sideGain[1];
                    }
                    else if (c < 2)
                        frame[c] += value * sideGain[c];
                    else if (c < outChannels)
                        frame[c] += value;
                }
            }
            else if (sound->IsStream())
            {
                sound->Sample(whole, 0);
            }
            uint64_t before = whole;
            position += step;
            uint64_t after = position >> 32;
            for (size_t p = 0; p < sound->syncPoints.size(); ++p)
                if (sound->syncPoints[p].frame >= before && sound->syncPoints[p].frame < after)
                    pendingSyncPoints.push_back(uint32_t(p));
            if (looping && after > loopEnd)
            {
                uint64_t span = loopEnd - loopStart + 1;
                position = ((loopStart + (after - loopStart) % span) << 32) | (position & 0xFFFFFFFFu);
                continue;
            }
            uint64_t length = sound->lengthFrames;
            if (length == UINT32_MAX && sound->streamEnded)
                length = sound->streamNext;
            if (!looping && after >= length)
            {
                ended = true;
                break;
            }
        }
    }
    if (endsHere)
        ended = true;
    if (pausesHere)
    {
        paused = true;
        delays[FMOD_DELAYTYPE_DSPCLOCK_PAUSE] = 0;
    }
    for (DSPImpl* effect : effects)
    {
        if (effect->bypass || !effect->active || effect->description.read == nullptr)
            continue;
        std::vector<float>& in = effect->scratch;
        in.assign(out, out + size_t(frames) * size_t(outChannels));
        effect->description.read(&effect->state, in.data(), out, frames, outChannels, outChannels);
    }
}

FMOD_RESULT ChannelImpl::stop()
{
    CHANNEL_ENTER("Channel::stop");
    Finish();
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setPaused(bool value)
{
    CHANNEL_ENTER("Channel::setPaused");
    paused = value;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getPaused(bool* value)
{
    CHANNEL_ENTER("Channel::getPaused");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setVolume(float value)
{
    CHANNEL_ENTER("Channel::setVolume");
    if (!std::isfinite(value))
        return FMOD_ERR_INVALID_PARAM;
    volume = std::max(value, 0.0f);
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getVolume(float* value)
{
    CHANNEL_ENTER("Channel::getVolume");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setFrequency(float value)
{
    CHANNEL_ENTER("Channel::setFrequency");
    if (!std::isfinite(value))
        return FMOD_ERR_INVALID_PARAM;
    frequency = value;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getFrequency(float* value)
{
    CHANNEL_ENTER("Channel::getFrequency");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = frequency;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setPan(float value)
{
    CHANNEL_ENTER("Channel::setPan");
    if (!std::isfinite(value))
        return FMOD_ERR_INVALID_PARAM;
    pan = std::clamp(value, -1.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setMute(bool value)
{
    CHANNEL_ENTER("Channel::setMute");
    mute = value;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getMute(bool* value)
{
    CHANNEL_ENTER("Channel::getMute");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setPriority(int value)
{
    CHANNEL_ENTER("Channel::setPriority");
    if (value < 0 || value > 256)
        return FMOD_ERR_INVALID_PARAM;
    priority = value;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo)
{
    CHANNEL_ENTER("Channel::setDelay");
    if (type < 0 || type >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    delays[type] = (uint64_t(hi) << 32) | lo;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo)
{
    CHANNEL_ENTER("Channel::getDelay");
    if (type < 0 || type >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    if (hi != nullptr)
        *hi = unsigned(delays[type] >> 32);
    if (lo != nullptr)
        *lo = unsigned(delays[type]);
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CHANNEL_ENTER("Channel::setReverbProperties");
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    reverb = *properties;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CHANNEL_ENTER("Channel::getReverbProperties");
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = reverb;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setChannelGroup(FMOD::ChannelGroup* value)
{
    CHANNEL_ENTER("Channel::setChannelGroup");
    group = value != nullptr ? &AsImpl(value) : nullptr;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getChannelGroup(FMOD::ChannelGroup** value)
{
    CHANNEL_ENTER("Channel::getChannelGroup");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = group != nullptr ? group : system.master.get();
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setCallback(FMOD_CHANNEL_CALLBACK value)
{
    CHANNEL_ENTER("Channel::setCallback");
    callback = value;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    CHANNEL_ENTER("Channel::set3DAttributes");
    if (pos != nullptr)
        pos3D = *pos;
    if (vel != nullptr)
        vel3D = *vel;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::set3DMinMaxDistance(float minimum, float maximum)
{
    CHANNEL_ENTER("Channel::set3DMinMaxDistance");
    if (!(minimum >= 0.0f) || !(maximum >= minimum))
        return FMOD_ERR_INVALID_PARAM;
    minDistance = minimum;
    maxDistance = maximum;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::set3DPanLevel(float value)
{
    CHANNEL_ENTER("Channel::set3DPanLevel");
    if (!(value >= 0.0f && value <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    panLevel3D = value;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::set3DSpread(float value)
{
    CHANNEL_ENTER("Channel::set3DSpread");
    if (!(value >= 0.0f && value <= 360.0f))
        return FMOD_ERR_INVALID_PARAM;
    spread3D = value;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::isPlaying(bool* value)
{
    FMOD_STANDIN_ENTER("Channel::isPlaying");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!inUse)
        return FMOD_ERR_INVALID_HANDLE;
    *value = !ended;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::isVirtual(bool* value)
{
    CHANNEL_ENTER("Channel::isVirtual");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = isVirtualVoice;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getCurrentSound(FMOD::Sound** value)
{
    CHANNEL_ENTER("Channel::getCurrentSound");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = sound;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setPosition(unsigned int value, FMOD_TIMEUNIT unit)
{
    CHANNEL_ENTER("Channel::setPosition");
    if (sound == nullptr)
        return FMOD_OK;
    uint32_t frame = sound->ToFrames(value, unit);
    if (sound->lengthFrames != UINT32_MAX && frame >= sound->lengthFrames)
        return FMOD_ERR_INVALID_POSITION;
    if (sound->IsStream())
    {
        FMOD_RESULT result = sound->Seek(frame);
        if (result != FMOD_OK)
            return result;
    }
    position = uint64_t(frame) << 32;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getPosition(unsigned int* value, FMOD_TIMEUNIT unit)
{
    CHANNEL_ENTER("Channel::getPosition");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = sound != nullptr ? sound->FromFrames(position >> 32, unit) : 0;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::addDSP(FMOD::DSP* dsp, FMOD::DSPConnection** connection)
{
    CHANNEL_ENTER("Channel::addDSP");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DSPImpl* unit = &AsImpl(dsp);
    if (std::find(effects.begin(), effects.end(), unit) == effects.end())
        effects.insert(effects.begin(), unit);
    if (connection != nullptr)
        *connection = nullptr;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setMode(FMOD_MODE value)
{
    CHANNEL_ENTER("Channel::setMode");
    constexpr FMOD_MODE kLoopBits = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
    if ((value & kLoopBits) != 0)
        mode = (mode & ~kLoopBits) | (value & kLoopBits);
    constexpr FMOD_MODE kSpaceBits = FMOD_2D | FMOD_3D;
    if ((value & kSpaceBits) != 0)
        mode = (mode & ~kSpaceBits) | (value & kSpaceBits);
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getMode(FMOD_MODE* value)
{
    CHANNEL_ENTER("Channel::getMode");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = mode;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::setUserData(void* value)
{
    CHANNEL_ENTER("Channel::setUserData");
    userData = value;
    return FMOD_OK;
}

FMOD_RESULT ChannelImpl::getUserData(void** value)
{
    CHANNEL_ENTER("Channel::getUserData");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = userData;
    return FMOD_OK;
}
} // namespace fmodstandin
