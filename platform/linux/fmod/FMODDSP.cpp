#include <algorithm>
#include <cstdio>
#include <cstring>
#include "platform/linux/fmod/FMODStandIn.h"

namespace fmodstandin
{
namespace
{
void CopyName(char* to, size_t size, const char* from)
{
    if (to == nullptr || size == 0)
        return;
    snprintf(to, size, "%s", from != nullptr ? from : "");
}

// True when `from` reaches `target` through its inputs.
bool Reaches(const DSPImpl& from, const DSPImpl& target)
{
    if (&from == &target)
        return true;
    for (const DSPConnectionImpl* connection : from.inputs)
        if (Reaches(*connection->input, target))
            return true;
    return false;
}
} // namespace

FMOD_RESULT DSPConnectionImpl::getInput(FMOD::DSP** dsp)
{
    FMOD_STANDIN_ENTER("DSPConnection::getInput");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = input;
    return FMOD_OK;
}

FMOD_RESULT DSPConnectionImpl::getOutput(FMOD::DSP** dsp)
{
    FMOD_STANDIN_ENTER("DSPConnection::getOutput");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = output;
    return FMOD_OK;
}

FMOD_RESULT DSPConnectionImpl::setMix(float volume)
{
    FMOD_STANDIN_ENTER("DSPConnection::setMix");
    mix = volume;
    return FMOD_OK;
}

FMOD_RESULT DSPConnectionImpl::getMix(float* volume)
{
    FMOD_STANDIN_ENTER("DSPConnection::getMix");
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = mix;
    return FMOD_OK;
}

DSPImpl::DSPImpl(SystemImpl& owner, DSPKind unitKind, const char* unitName) : system(owner), kind(unitKind)
{
    CopyName(name, sizeof(name), unitName);
    state.instance = this;
}

DSPImpl::~DSPImpl()
{
    disconnectAll(true, true);
}

DSPConnectionImpl* DSPImpl::Connect(DSPImpl& input)
{
    DSPConnectionImpl* connection = new DSPConnectionImpl();
    connection->input = &input;
    connection->output = this;
    inputs.push_back(connection);
    input.outputs.push_back(connection);
    return connection;
}

void DSPImpl::Disconnect(DSPImpl& input)
{
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        DSPConnectionImpl* connection = inputs[i];
        if (connection->input != &input)
            continue;
        auto& theirs = input.outputs;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), connection), theirs.end());
        inputs.erase(inputs.begin() + ptrdiff_t(i));
        delete connection;
        return;
    }
}

FMOD_RESULT DSPImpl::release()
{
    FMOD_STANDIN_ENTER("DSP::release");
    // A group's own units live as long as the group.
    if (kind == DSPKind::GroupHead || kind == DSPKind::GroupMix || kind == DSPKind::Reverb)
        return FMOD_ERR_INVALID_PARAM;
    for (auto& channel : system.channels)
    {
        auto& effects = channel->effects;
        effects.erase(std::remove(effects.begin(), effects.end(), this), effects.end());
        if (channel->inUse && channel->dspSource == this)
            channel->stop();
    }
    if (kind == DSPKind::Custom && description.release != nullptr)
        description.release(&state);
    auto& list = system.dsps;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    delete this;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getSystemObject(FMOD::System** result)
{
    FMOD_STANDIN_ENTER("DSP::getSystemObject");
    if (result == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *result = &system;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::addInput(FMOD::DSP* target, FMOD::DSPConnection** connection)
{
    FMOD_STANDIN_ENTER("DSP::addInput");
    if (target == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DSPImpl& input = AsImpl(target);
    // A loop would feed a unit its own output.
    if (Reaches(input, *this))
        return FMOD_ERR_DSP_CONNECTION;
    DSPConnectionImpl* made = Connect(input);
    if (connection != nullptr)
        *connection = made;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::disconnectFrom(FMOD::DSP* target)
{
    FMOD_STANDIN_ENTER("DSP::disconnectFrom");
    if (target == nullptr)
        return disconnectAll(true, true);
    DSPImpl& other = AsImpl(target);
    Disconnect(other);
    other.Disconnect(*this);
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::disconnectAll(bool disconnectInputs, bool disconnectOutputs)
{
    if (disconnectInputs)
        while (!inputs.empty())
            Disconnect(*inputs.back()->input);
    if (disconnectOutputs)
        while (!outputs.empty())
            outputs.back()->output->Disconnect(*this);
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::remove()
{
    FMOD_STANDIN_ENTER("DSP::remove");
    // The unit's inputs feed its outputs directly afterwards.
    std::vector<DSPImpl*> from, to;
    for (DSPConnectionImpl* connection : inputs)
        from.push_back(connection->input);
    for (DSPConnectionImpl* connection : outputs)
        to.push_back(connection->output);
    disconnectAll(true, true);
    for (DSPImpl* output : to)
        for (DSPImpl* input : from)
            output->Connect(*input);
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getNumInputs(int* count)
{
    FMOD_STANDIN_ENTER("DSP::getNumInputs");
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(inputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getNumOutputs(int* count)
{
    FMOD_STANDIN_ENTER("DSP::getNumOutputs");
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(outputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getInput(int index, FMOD::DSP** input, FMOD::DSPConnection** connection)
{
    FMOD_STANDIN_ENTER("DSP::getInput");
    if (index < 0 || size_t(index) >= inputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (input != nullptr)
        *input = inputs[size_t(index)]->input;
    if (connection != nullptr)
        *connection = inputs[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getOutput(int index, FMOD::DSP** output, FMOD::DSPConnection** connection)
{
    FMOD_STANDIN_ENTER("DSP::getOutput");
    if (index < 0 || size_t(index) >= outputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (output != nullptr)
        *output = outputs[size_t(index)]->output;
    if (connection != nullptr)
        *connection = outputs[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::setActive(bool value)
{
    FMOD_STANDIN_ENTER("DSP::setActive");
    active = value;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getActive(bool* value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = active;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::setBypass(bool value)
{
    FMOD_STANDIN_ENTER("DSP::setBypass");
    bypass = value;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getBypass(bool* value)
{
    FMOD_STANDIN_ENTER("DSP::getBypass");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = bypass;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::reset()
{
    FMOD_STANDIN_ENTER("DSP::reset");
    if (kind == DSPKind::Custom && description.reset != nullptr)
        return description.reset(&state);
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::setParameter(int index, float value)
{
    FMOD_STANDIN_ENTER("DSP::setParameter");
    if (index < 0 || size_t(index) >= parameters.size())
        return FMOD_ERR_INVALID_PARAM;
    parameters[size_t(index)] = value;
    if (kind == DSPKind::Custom && description.setparameter != nullptr)
        return description.setparameter(&state, index, value);
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    FMOD_STANDIN_ENTER("DSP::getParameter");
    if (index < 0 || size_t(index) >= parameters.size())
        return FMOD_ERR_INVALID_PARAM;
    float stored = parameters[size_t(index)];
    char text[32] = {};
    if (kind == DSPKind::Custom && description.getparameter != nullptr)
    {
        FMOD_RESULT result = description.getparameter(&state, index, &stored, text);
        if (result != FMOD_OK)
            return result;
    }
    if (value != nullptr)
        *value = stored;
    if (valuestr != nullptr && valuestrlen > 0)
        CopyName(valuestr, size_t(valuestrlen), text);
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getNumParameters(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(parameters.size());
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getParameterInfo(int index, char* paramName, char* label, char* text, int textLength, float* minimum, float* maximum)
{
    if (index < 0 || size_t(index) >= parameters.size() || description.paramdesc == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_DSP_PARAMETERDESC& info = description.paramdesc[index];
    if (paramName != nullptr)
        CopyName(paramName, 16, info.name);
    if (label != nullptr)
        CopyName(label, 16, info.label);
    if (text != nullptr && textLength > 0)
        CopyName(text, size_t(textLength), info.description);
    if (minimum != nullptr)
        *minimum = info.min;
    if (maximum != nullptr)
        *maximum = info.max;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getInfo(char* nameOut, unsigned int* version, int* channelCount, int* configwidth, int* configheight)
{
    FMOD_STANDIN_ENTER("DSP::getInfo");
    if (nameOut != nullptr)
        CopyName(nameOut, 32, name);
    if (version != nullptr)
        *version = description.version;
    if (channelCount != nullptr)
        *channelCount = description.channels;
    if (configwidth != nullptr)
        *configwidth = 0;
    if (configheight != nullptr)
        *configheight = 0;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getType(FMOD_DSP_TYPE* type)
{
    if (type == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *type = kind == DSPKind::Reverb ? FMOD_DSP_TYPE_SFXREVERB : kind == DSPKind::Custom ? FMOD_DSP_TYPE_UNKNOWN : FMOD_DSP_TYPE_MIXER;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::setUserData(void* value)
{
    userData = value;
    return FMOD_OK;
}

FMOD_RESULT DSPImpl::getUserData(void** value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = userData;
    return FMOD_OK;
}

const float* DSPImpl::Process(uint32_t frames, int channelCount, uint64_t block)
{
    if (processedBlock == block)
        return buffer.data();
    // Marked first, so that a unit met again further down reads what it has (no endless walk).
    processedBlock = block;
    size_t samples = size_t(frames) * size_t(channelCount);
    buffer.assign(samples, 0.0f);
    if (!active)
        return buffer.data();
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        DSPConnectionImpl* connection = inputs[i];
        const float* in = connection->input->Process(frames, channelCount, block);
        float mix = connection->mix;
        for (size_t s = 0; s < samples; ++s)
            buffer[s] += in[s] * mix;
    }
    if (kind == DSPKind::GroupMix && group != nullptr)
    {
        for (auto& channel : system.channels)
        {
            if (!channel->inUse || channel->scratch.size() < samples)
                continue;
            GroupImpl* target = channel->group != nullptr ? channel->group : system.master.get();
            if (target != group)
                continue;
            for (size_t s = 0; s < samples; ++s)
                buffer[s] += channel->scratch[s];
        }
    }
    else if (kind == DSPKind::GroupHead && group != nullptr)
    {
        float gain = group->mute ? 0.0f : group->volume;
        if (gain != 1.0f)
            for (float& sample : buffer)
                sample *= gain;
    }
    else if (kind == DSPKind::Custom && !bypass && description.read != nullptr)
    {
        scratch = buffer;
        description.read(&state, scratch.data(), buffer.data(), frames, channelCount, channelCount);
    }
    return buffer.data();
}

GroupImpl::GroupImpl(SystemImpl& owner, const char* groupName) : system(owner), name(groupName != nullptr ? groupName : "")
{
    head = std::make_unique<DSPImpl>(owner, DSPKind::GroupHead, name.c_str());
    mix = std::make_unique<DSPImpl>(owner, DSPKind::GroupMix, "ChannelGroup Mix");
    head->group = this;
    mix->group = this;
    head->Connect(*mix);
}

GroupImpl::~GroupImpl()
{
    Detach();
    for (GroupImpl* child : children)
        child->parent = nullptr;
    // Effects placed in the chain go back to being free units.
    head->disconnectAll(true, true);
    mix->disconnectAll(true, true);
}

void GroupImpl::Detach()
{
    if (parent == nullptr)
        return;
    parent->mix->Disconnect(*head);
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
}

float GroupImpl::EffectivePitch() const
{
    float value = 1.0f;
    for (const GroupImpl* group = this; group != nullptr; group = group->parent)
        value *= group->pitch;
    return value;
}

bool GroupImpl::EffectivePaused() const
{
    for (const GroupImpl* group = this; group != nullptr; group = group->parent)
        if (group->paused)
            return true;
    return false;
}

FMOD_RESULT GroupImpl::release()
{
    FMOD_STANDIN_ENTER("ChannelGroup::release");
    if (this == system.master.get())
        return FMOD_ERR_INVALID_HANDLE;
    // Channels and child groups fall back to the master group.
    for (auto& channel : system.channels)
        if (channel->group == this)
            channel->group = nullptr;
    std::vector<GroupImpl*> orphans = children;
    for (GroupImpl* child : orphans)
        system.master->addGroup(child);
    auto& list = system.groups;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    delete this;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::setVolume(float value)
{
    FMOD_STANDIN_ENTER("ChannelGroup::setVolume");
    volume = value;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getVolume(float* value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = volume;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::setPitch(float value)
{
    FMOD_STANDIN_ENTER("ChannelGroup::setPitch");
    pitch = value;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getPitch(float* value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = pitch;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::setPaused(bool value)
{
    FMOD_STANDIN_ENTER("ChannelGroup::setPaused");
    paused = value;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getPaused(bool* value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = paused;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::setMute(bool value)
{
    FMOD_STANDIN_ENTER("ChannelGroup::setMute");
    mute = value;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getMute(bool* value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = mute;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::stop()
{
    FMOD_STANDIN_ENTER("ChannelGroup::stop");
    for (auto& channel : system.channels)
    {
        if (!channel->inUse)
            continue;
        for (GroupImpl* group = channel->group != nullptr ? channel->group : system.master.get(); group != nullptr; group = group->parent)
            if (group == this)
            {
                channel->stop();
                break;
            }
    }
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::addGroup(FMOD::ChannelGroup* childGroup)
{
    FMOD_STANDIN_ENTER("ChannelGroup::addGroup");
    if (childGroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GroupImpl& child = AsImpl(childGroup);
    for (GroupImpl* group = this; group != nullptr; group = group->parent)
        if (group == &child)
            return FMOD_ERR_INVALID_PARAM;
    child.Detach();
    mix->Connect(*child.head);
    child.parent = this;
    children.push_back(&child);
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getNumGroups(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = int(children.size());
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getGroup(int index, FMOD::ChannelGroup** child)
{
    if (child == nullptr || index < 0 || size_t(index) >= children.size())
        return FMOD_ERR_INVALID_PARAM;
    *child = children[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getParentGroup(FMOD::ChannelGroup** parentGroup)
{
    if (parentGroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *parentGroup = parent;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getDSPHead(FMOD::DSP** dsp)
{
    FMOD_STANDIN_ENTER("ChannelGroup::getDSPHead");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = head.get();
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::addDSP(FMOD::DSP* dsp, FMOD::DSPConnection** connection)
{
    FMOD_STANDIN_ENTER("ChannelGroup::addDSP");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DSPImpl& unit = AsImpl(dsp);
    if (unit.kind == DSPKind::GroupHead || unit.kind == DSPKind::GroupMix)
        return FMOD_ERR_INVALID_PARAM;
    unit.disconnectAll(true, true);
    // The unit goes right below the head: it takes over what fed the head.
    std::vector<DSPImpl*> fed;
    for (DSPConnectionImpl* input : head->inputs)
        fed.push_back(input->input);
    head->disconnectAll(true, false);
    for (DSPImpl* input : fed)
        unit.Connect(*input);
    DSPConnectionImpl* made = head->Connect(unit);
    if (connection != nullptr)
        *connection = made;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getName(char* text, int length)
{
    if (text == nullptr || length <= 0)
        return FMOD_ERR_INVALID_PARAM;
    CopyName(text, size_t(length), name.c_str());
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getNumChannels(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    int n = 0;
    for (auto& channel : system.channels)
        if (channel->inUse && (channel->group != nullptr ? channel->group : system.master.get()) == this)
            ++n;
    *count = n;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::setUserData(void* value)
{
    userData = value;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::getUserData(void** value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = userData;
    return FMOD_OK;
}

FMOD_RESULT GroupImpl::setAudibilityFactor(float factor)
{
    FMOD_STANDIN_ENTER("ChannelGroup::setAudibilityFactor");
    audibilityFactor = factor;
    return FMOD_OK;
}

FMOD_RESULT ReverbImpl::release()
{
    FMOD_STANDIN_ENTER("Reverb::release");
    delete this;
    return FMOD_OK;
}

FMOD_RESULT ReverbImpl::set3DAttributes(const FMOD_VECTOR* at, float minimum, float maximum)
{
    FMOD_STANDIN_ENTER("Reverb::set3DAttributes");
    if (at != nullptr)
        position = *at;
    minDistance = minimum;
    maxDistance = maximum;
    return FMOD_OK;
}

FMOD_RESULT ReverbImpl::setProperties(const FMOD_REVERB_PROPERTIES* value)
{
    FMOD_STANDIN_ENTER("Reverb::setProperties");
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    properties = *value;
    return FMOD_OK;
}

FMOD_RESULT ReverbImpl::getProperties(FMOD_REVERB_PROPERTIES* value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = properties;
    return FMOD_OK;
}

FMOD_RESULT ReverbImpl::setActive(bool value)
{
    FMOD_STANDIN_ENTER("Reverb::setActive");
    active = value;
    return FMOD_OK;
}

FMOD_RESULT ReverbImpl::getActive(bool* value)
{
    if (value == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *value = active;
    return FMOD_OK;
}
} // namespace fmodstandin
