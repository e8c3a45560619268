#include "engine/audio/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioScriptBuffers.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/GameObject.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedThreadScope.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

namespace
{
constexpr const char* kFilterFile = "Modules/Audio/Public/AudioCustomFilter";

// What a bypassed filter sounds like: the input, channel for channel.
void PassThrough(const float* input, float* output, unsigned int length, int inchannels, int outchannels)
{
    if (inchannels == outchannels)
    {
        memmove(output, input, size_t(length) * size_t(outchannels) * sizeof(float));
        return;
    }
    for (unsigned int frame = 0; frame < length; ++frame)
        for (int c = 0; c < outchannels; ++c)
            output[size_t(frame) * size_t(outchannels) + size_t(c)] = c < inchannels ? input[size_t(frame) * size_t(inchannels) + size_t(c)] : 0.0f;
}

// Runs the script on one block; false when nothing was written (the script threw).
bool RunScript(AudioCustomFilter& filter, ManagedDomain* domain, const float* input, float* output, unsigned int length, int channels)
{
    MonoBehaviour& behaviour = *filter.GetBehaviour();
    System::Object* instance = behaviour.GetInstance();
    ManagedMethod* method = behaviour.GetMethod(kScriptOnAudioFilterRead);
    if (instance == nullptr || method == nullptr)
        return false;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return false;
    ManagedThreadScope scope(domain);
    AudioScriptBuffers& buffers = *manager->GetScriptBuffers();
    std::lock_guard<std::mutex> arrayLock(buffers.FilterArrayLock());
    const int32_t samples = int32_t(std::min<uint64_t>(uint64_t(length) * uint64_t(channels), INT32_MAX));
    System::ArrayBase* array = buffers.AcquireFilterArray(samples, nullptr);
    float* data = static_cast<float*>(array->Data());
    memcpy(data, input, size_t(samples) * sizeof(float));
    ManagedMethodCall call(instance, method);
    call.AddArray(array);
    call.AddInt(channels);
    call.SetLogInstanceID(behaviour.GetInstanceID());
    System::Object* exception = nullptr;
    call.Invoke(&exception);
    if (exception != nullptr)
        return false;
    memcpy(output, data, size_t(samples) * sizeof(float));
    return true;
}

void FreeCallbackData(void* userData)
{
    REDER_DELETE(static_cast<CustomFilterCallbackData*>(userData), kMemAudio);
}

CustomFilterCallbackData* CallbackDataOf(FMOD::DSP* dsp)
{
    void* userData = nullptr;
    if (dsp == nullptr || dsp->getUserData(&userData) != FMOD_OK)
        return nullptr;
    return static_cast<CustomFilterCallbackData*>(userData);
}

bool ScriptHasFilter(MonoBehaviour& behaviour)
{
    GameObject* object = behaviour.GetGameObjectPtr();
    return behaviour.GetMethod(kScriptOnAudioFilterRead) != nullptr && object != nullptr && object->IsActive();
}
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour) : m_Behaviour(behaviour)
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    // The shared array exists before the kit's mixer thread first asks for it.
    manager->GetScriptBuffers();
    if (m_DSP == nullptr)
    {
        CustomFilterCallbackData* data = REDER_NEW(CustomFilterCallbackData, kMemAudio)();
        data->filter = this;
        FMOD_DSP_DESCRIPTION dspdesc{};
        dspdesc.read = &CustomFilterRead;
        dspdesc.release = &CustomFilterRelease;
        dspdesc.userdata = data;
        CheckFMODResult(manager->GetFMODSystem()->createDSP(&dspdesc, &m_DSP), kFilterFile, __LINE__, "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)");
        if (m_DSP == nullptr)
            FreeCallbackData(data);
        else
            m_DSP->setBypass(true);   // the behaviour's enabling lifts it
    }
    m_Domain = GetManagedDomain();
}

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP != nullptr)
    {
        if (m_Source != nullptr)
            m_Source->Stop();
        if (CustomFilterCallbackData* data = CallbackDataOf(m_DSP))
        {
            std::lock_guard<std::mutex> guard(data->mutex);
            data->filter = nullptr;
        }
        CheckFMODResult(m_DSP->release(), kFilterFile, __LINE__, "m_DSP->release()");
        m_DSP = nullptr;
    }
    m_Domain = nullptr;
}

namespace
{
// The record of the DSP the kit calls back for; a kit error is handed back.
FMOD_RESULT RecordOfState(FMOD_DSP_STATE* state, CustomFilterCallbackData*& record)
{
    void* userData = nullptr;
    FMOD_RESULT result = state->instance->getUserData(&userData);
    record = static_cast<CustomFilterCallbackData*>(userData);
    return result;
}
} // namespace

FMOD_RESULT CustomFilterRead(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length, int inchannels, int outchannels)
{
    CustomFilterCallbackData* record = nullptr;
    if (FMOD_RESULT result = RecordOfState(state, record); result != FMOD_OK || record == nullptr)
        return result;
    CustomFilterCallbackData& data = *record;
    std::lock_guard<std::mutex> guard(data.mutex);
    AudioCustomFilter* filter = data.filter;
    const bool written = filter != nullptr && filter->GetBehaviour()->GetEnabled() && inchannels == outchannels &&
                         RunScript(*filter, filter->GetDomain(), inbuffer, outbuffer, length, outchannels);
    // A filter that is gone, disabled or threw sounds as a bypassed one.
    if (!written)
        PassThrough(inbuffer, outbuffer, length, inchannels, outchannels);
    return FMOD_OK;
}

FMOD_RESULT CustomFilterRelease(FMOD_DSP_STATE* state)
{
    CustomFilterCallbackData* record = nullptr;
    if (FMOD_RESULT result = RecordOfState(state, record); result != FMOD_OK || record == nullptr)
        return result;
    // Never freed on the kit's thread.
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ScheduleJob(&FreeCallbackData, record);
    else
        FreeCallbackData(record);
    return FMOD_OK;
}

AudioCustomFilter* GetScriptFilter(MonoBehaviour& behaviour, bool create)
{
    void*& slot = behaviour.GetAudioFilter();
    if (slot == nullptr && create && ScriptHasFilter(behaviour))
    {
        AudioCustomFilter* filter = REDER_NEW(AudioCustomFilter, kMemAudio)(&behaviour);
        slot = filter;
        // The enabling that lifts the bypass may have come before the DSP.
        if (FMOD::DSP* dsp = filter->GetDSP())
            dsp->setBypass(!behaviour.IsAddedToManager());
    }
    return static_cast<AudioCustomFilter*>(slot);
}

FMOD::DSP* GetScriptFilterDSP(MonoBehaviour& behaviour, bool create)
{
    AudioCustomFilter* filter = GetScriptFilter(behaviour, create);
    if (filter == nullptr)
        return nullptr;
    return create ? filter->GetOrCreateDSP() : filter->GetDSP();
}

void DestroyScriptFilter(MonoBehaviour& behaviour)
{
    void*& slot = behaviour.GetAudioFilter();
    if (slot == nullptr)
        return;
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(slot);
    slot = nullptr;
    REDER_DELETE(filter, kMemAudio);
}

namespace
{
void* HookGetOrCreateDSP(MonoBehaviour& behaviour)
{
    return GetScriptFilterDSP(behaviour, true);
}

void* HookGetDSP(MonoBehaviour& behaviour)
{
    return GetScriptFilterDSP(behaviour, false);
}

void HookSetBypass(MonoBehaviour& behaviour, bool bypass)
{
    if (FMOD::DSP* dsp = GetScriptFilterDSP(behaviour, false))
        dsp->setBypass(bypass);
}

const AudioFilterHooks kScriptFilterHooks = {&HookGetOrCreateDSP, &HookGetDSP, &HookSetBypass, &DestroyScriptFilter};
} // namespace

void InstallScriptFilterHooks(bool install)
{
    SetAudioFilterHooks(install ? &kScriptFilterHooks : nullptr);
}
