#include "engine/audio/AudioScriptBuffers.h"
#include <algorithm>
#include "engine/audio/fmod/FMODApi.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedHeap.h"

AudioScriptBuffers::~AudioScriptBuffers()
{
    if (m_FilterArray != 0)
        FreeHandle(m_FilterArray);
}

void AudioScriptBuffers::MakeFilterArray(int32_t samples)
{
    if (m_FilterArray != 0)
        FreeHandle(m_FilterArray);
    Ref<System::Array<float>> array = System::Array<float>::New(samples);
    m_FilterArray = NewStrongHandle(array.Get(), false);
    m_FilterArrayCapacity = samples;
}

void AudioScriptBuffers::Allocate(FMOD::System* system)
{
    if (system == nullptr || !IsManagedHeapInitialized())
        return;
    unsigned int bufferLength = 0;
    int buffers = 0, outputChannels = 0, inputChannels = 0;
    system->getDSPBufferSize(&bufferLength, &buffers);
    system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
    const int64_t samples = int64_t(bufferLength) * std::max(std::max(outputChannels, inputChannels), 1);
    std::lock_guard<std::mutex> lock(m_FilterArrayLock);
    MakeFilterArray(int32_t(std::clamp<int64_t>(samples, 1, INT32_MAX)));
}

System::ArrayBase* AudioScriptBuffers::AcquireFilterArray(int32_t samples, int32_t* previousLength)
{
    if (m_FilterArray == 0 || samples > m_FilterArrayCapacity)
        MakeFilterArray(std::max(samples, 1));
    auto* array = static_cast<System::ArrayBase*>(HandleTarget(m_FilterArray));
    if (previousLength != nullptr)
        *previousLength = array->get_Length();
    if (array->get_Length() != samples)
        array->SetLengthWithinAllocation(samples);
    return array;
}
