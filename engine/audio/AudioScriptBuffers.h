// The managed float array every script filter shares. It is made at the size the kit's mixer
// announces and then handed out with its length set to each block, so the mixer thread does not
// allocate.
#pragma once
#include <cstdint>
#include <mutex>

namespace FMOD { class System; }
namespace System { class ArrayBase; }

class AudioScriptBuffers
{
public:
    AudioScriptBuffers() = default;
    ~AudioScriptBuffers();
    AudioScriptBuffers(const AudioScriptBuffers&) = delete;
    AudioScriptBuffers& operator=(const AudioScriptBuffers&) = delete;

    // The array made again: it holds the kit's DSP buffer length times the widest of its output
    // and input channel counts. Nothing while scripting is not running.
    void Allocate(FMOD::System* system);

    // The shared array with its length set to samples; previousLength gets the length it had.
    // A request beyond the array's capacity (a kit block larger than it announced) makes it anew.
    System::ArrayBase* AcquireFilterArray(int32_t samples, int32_t* previousLength);

    std::mutex& FilterArrayLock() { return m_FilterArrayLock; }

    int32_t GetFilterArrayCapacity() const { return m_FilterArrayCapacity; }

private:
    void MakeFilterArray(int32_t samples);

    uint32_t m_FilterArray = 0;
    int32_t m_FilterArrayCapacity = 0;
    std::mutex m_FilterArrayLock;
};
